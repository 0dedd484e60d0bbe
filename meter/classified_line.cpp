/*
 * Runs the classifier on one line and, only when some test passes, fills in the amount and target
 * ranges; otherwise `found` stays untouched.
 */
#include "classified_line.h"

namespace tallowick {

bool ClassifyRawLine(CRawLineClassifier& classifier, std::string_view line, ClassifiedLine& found) {
    const grammar::LineVerdict verdict = classifier.Classify(line);
    if (verdict == grammar::LineVerdict{})
        return false;
    found.bytes = line;
    found.verdict = verdict;
    found.amount = classifier.AmountFor(verdict);
    found.targets = classifier.TargetRangesFor(verdict);
    return true;
}

} // namespace tallowick
