#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tallowick::ui {

// The event log's rows, kept by the program for a list box that holds no data
// of its own. All texts share one buffer and each row costs one end offset,
// so memory stays at the rows' own size and adding a row takes constant time.
class CLogRows {
  public:
    void Append(std::u16string_view text) {
        m_text.append(text);
        m_ends.push_back(m_text.size());
    }

    int Count() const { return static_cast<int>(m_ends.size()); }

    // The text of row `row`; empty outside 0 to Count() - 1.
    std::u16string_view Row(int row) const {
        if (row < 0 || row >= Count())
            return {};
        const std::size_t index = static_cast<std::size_t>(row);
        const std::size_t begin = index == 0 ? 0 : m_ends[index - 1];
        return std::u16string_view(m_text).substr(begin, m_ends[index] - begin);
    }

  private:
    std::u16string m_text;
    std::vector<std::size_t> m_ends;
};

} // namespace tallowick::ui
