#pragma once

#include "chat_grammar.h"
#include "raw_line_classifier.h"

#include <cstdint>
#include <string_view>

namespace tallowick {

// A raw line and what its classifier found, to be applied to the tally
// later, on another thread than the one that classified it.
struct ClassifiedLine {
    std::string_view bytes; // with its line feed
    grammar::LineVerdict verdict;
    std::int64_t amount = 0; // the damage amount, 0 when no damage test passed
    TargetRanges targets;    // where the line names whom the damage hit
};

// Classifies one line; true, with `found` filled in, when it passes any test.
bool ClassifyRawLine(CRawLineClassifier& classifier, std::string_view line, ClassifiedLine& found);

} // namespace tallowick
