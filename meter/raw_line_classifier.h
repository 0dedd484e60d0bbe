#pragma once

#include "chat_grammar.h"
#include "cp949_tables.h"
#include "raw_chat_line.h"
#include "raw_line_grammar.h"
#include "text_decoder.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tallowick {

// Where the untrimmed targets of a line stand (grammar::OwnDamageTarget and
// MemberDamageTarget): byte offsets in the line on the grammar on bytes,
// else unit offsets in its decoding; from == to for no target. Small, so
// that lines classified on other threads carry them cheaply; the text is
// made where the line is applied (CRawLineClassifier::TargetsAt).
struct TargetRanges {
    std::uint32_t ownFrom = 0, ownTo = 0;
    std::uint32_t memberFrom = 0, memberTo = 0;
    bool operator==(const TargetRanges&) const = default;
};

// Classifies raw lines of the log as the meter reads them from the file.
// A code page 949 log goes through the grammar on bytes, and a line is
// decoded only when it is shown; a UTF-8 log, or party names that bytes
// cannot stand for, go through decoding and the UTF-16 grammar. Either way
// the results are those of the UTF-16 grammar on the decoded line.
class CRawLineClassifier {
public:
    CRawLineClassifier();
    ~CRawLineClassifier();

    // The log's encoding and the five names (an empty field already given as
    // "NoneCharater") for the lines that follow.
    void SetUp(TextEncoding encoding, const grammar::PartyNames& names);
    // Sets this one up as `other` is, so that both classify alike (one
    // classifier per thread, each line classified on any of them).
    void SetUpLike(const CRawLineClassifier& other) { SetUp(other.m_encoding, other.m_names); }

    // The four tests of one line: its bytes as read, with the line feed that
    // ended it (and a carriage return before that) when it has one.
    grammar::LineVerdict Classify(std::string_view bytes);
    // Makes `bytes` the current line without classifying it (nor reading
    // it), for DecodedLine: a line that another classifier set up alike
    // classified.
    void SetLine(std::string_view bytes);
    // The line of the last Classify decoded as the log reader decodes it (a
    // carriage return before the line feed dropped); decoded once per line.
    std::u16string_view DecodedLine();
    // ParseDamageAmount of the line of the last Classify.
    std::int64_t ParseDamageAmount();
    // The amount the tally takes for the line of the last Classify, given
    // its verdict: ParseDamageAmount when a damage test passed, else 0.
    std::int64_t AmountFor(const grammar::LineVerdict& verdict) {
        return verdict.ownDamage || verdict.partyMember != 0 ? ParseDamageAmount() : 0;
    }

    // Where the targets of the line of the last Classify stand, given its
    // verdict (none for a test that did not pass).
    TargetRanges TargetRangesFor(const grammar::LineVerdict& verdict);
    // The targets at `ranges` of the current line (of Classify or SetLine,
    // set up alike to the classifier that found the ranges), trimmed and cut.
    grammar::DamageTargets TargetsAt(const TargetRanges& ranges);
    // Both at once: grammar::FindDamageTargets on the decoded line.
    grammar::DamageTargets TargetsFor(const grammar::LineVerdict& verdict) {
        return TargetsAt(TargetRangesFor(verdict));
    }

    // True while the lines go through the grammar on bytes.
    bool UsesBytePath() const { return m_bytePath; }

private:
    CTextDecoder& Decoder(TextEncoding encoding);

    TextEncoding m_encoding = TextEncoding::Cp949;
    grammar::PartyNames m_names;
    bool m_bytePath = false;

    std::unique_ptr<CTextDecoder> m_cp949;
    std::unique_ptr<CTextDecoder> m_utf8;
    std::unique_ptr<CCp949Tables> m_tables;
    std::unique_ptr<CRawLineGrammar> m_grammar;
    std::unique_ptr<CRawChatLine> m_line;

    // The current line: its bytes as handed over, and its decoding.
    std::string_view m_bytes;
    bool m_decoded = false;
    std::u16string m_text;
    std::u16string m_target; // a target decoded on its own, on the byte path
    // The targets decoded last on the byte path, by their bytes: a log
    // names the same few enemies again and again. Decoding the same bytes
    // always gives the same text, so a hit stands for the decoding.
    struct DecodedTarget {
        std::string bytes;
        grammar::TargetText text;
    };
    static constexpr std::size_t kDecodedTargets = 64;
    std::array<DecodedTarget, kDecodedTargets> m_decodedTargets;
    const grammar::TargetText& DecodeTarget(std::string_view bytes);
};

} // namespace tallowick
