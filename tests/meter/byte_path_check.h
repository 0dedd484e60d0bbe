#pragma once

#include "chat_grammar.h"
#include "raw_line_classifier.h"
#include "log_line_splitter.h"

#include <string>
#include <string_view>

namespace tallowick::test {

// Runs one raw code page 949 line through the byte path and through
// decoding plus the UTF-16 grammar, with the same five names (an empty one
// standing for an empty field). Gives "" when every test, the amount of a
// damage line and the echoed text agree, else what differed.
class CBytePathCheck {
public:
    explicit CBytePathCheck(const grammar::PartyNames& fields) { SetNames(fields); }
    // Other names for the lines that follow; the tables built once stay.
    void SetNames(const grammar::PartyNames& fields);

    std::string Compare(std::string_view bytes);
    // True when the names let the lines go through the grammar on bytes.
    bool UsesBytePath() const { return m_bytePath.UsesBytePath(); }

private:
    grammar::PartyNames m_names;
    CRawLineClassifier m_bytePath;
    CLogLineSplitter m_reference;
};

} // namespace tallowick::test
