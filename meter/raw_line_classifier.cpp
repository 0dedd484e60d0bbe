/*
 * Judges log lines and finds their damage amount and targets by one of two routes. SetUp picks the
 * route: Cp949 lines are matched as raw bytes when the byte grammar is usable and takes the party
 * names, and other lines are decoded first and judged by the functions in grammar. Classify sets
 * the current line, which the amount and range calls then read. Target ranges count bytes on the
 * first route and UTF-16 units on the second, so TargetsAt needs the line and the route they came
 * from.
 */
#include "raw_line_classifier.h"

namespace tallowick {

namespace {

// A line's bytes without its line end. A line feed or carriage return is
// never part of a two-byte character, so the line end comes off before
// anything else, as the reader does it.
std::string_view WithoutLineEnd(std::string_view bytes) {
    if (!bytes.empty() && bytes.back() == '\n') {
        bytes.remove_suffix(1);
        // Goes only together with a line feed: "ab\r" stays whole, and "ab\r\r\n" keeps its first
        // carriage return.
        if (!bytes.empty() && bytes.back() == '\r')
            bytes.remove_suffix(1);
    }
    return bytes;
}

} // namespace

CRawLineClassifier::CRawLineClassifier() = default;
CRawLineClassifier::~CRawLineClassifier() = default;

CTextDecoder& CRawLineClassifier::Decoder(TextEncoding encoding) {
    std::unique_ptr<CTextDecoder>& decoder = encoding == TextEncoding::Cp949 ? m_cp949 : m_utf8;
    if (!decoder)
        decoder = std::make_unique<CTextDecoder>(encoding);
    return *decoder;
}

void CRawLineClassifier::SetUp(TextEncoding encoding, const grammar::PartyNames& names) {
    m_encoding = encoding;
    m_names = names;
    m_bytePath = false;
    if (encoding != TextEncoding::Cp949)
        return;
    // Built once and kept for later setups. The tables come first, since the line keeps a
    // reference to them.
    if (!m_grammar) {
        m_tables = std::make_unique<CCp949Tables>(Decoder(TextEncoding::Cp949));
        m_grammar = std::make_unique<CRawLineGrammar>(*m_tables);
        m_line = std::make_unique<CRawChatLine>(*m_tables);
    }
    m_bytePath = m_grammar->Usable() && m_grammar->SetPartyNames(names);
}

// Leaves m_line alone: on the byte route, ParseDamageAmount and TargetRangesFor still read the
// line last given to Classify.
void CRawLineClassifier::SetLine(std::string_view bytes) {
    m_bytes = bytes;
    m_decoded = false;
}

grammar::LineVerdict CRawLineClassifier::Classify(std::string_view bytes) {
    SetLine(bytes);
    if (!m_bytePath)
        return grammar::ClassifyLine(DecodedLine(), m_names);
    m_line->Assign(WithoutLineEnd(bytes));
    return m_grammar->Classify(*m_line);
}

std::u16string_view CRawLineClassifier::DecodedLine() {
    if (!m_decoded) {
        m_text.clear();
        Decoder(m_encoding).Decode(WithoutLineEnd(m_bytes), m_text);
        // The line feed is put back but not the carriage return, so "ab\r\n" becomes the three
        // units of "ab\n".
        if (!m_bytes.empty() && m_bytes.back() == '\n')
            m_text.push_back(u'\n');
        m_decoded = true;
    }
    return m_text;
}

std::int64_t CRawLineClassifier::ParseDamageAmount() {
    if (!m_bytePath)
        return grammar::ParseDamageAmount(DecodedLine());
    return m_grammar->ParseDamageAmount(*m_line);
}

TargetRanges CRawLineClassifier::TargetRangesFor(const grammar::LineVerdict& verdict) {
    TargetRanges ranges;
    if (!m_bytePath) {
        const std::u16string_view line = DecodedLine();
        auto range = [&](std::u16string_view target, std::uint32_t& from, std::uint32_t& to) {
            if (target.empty())
                return;
            // The subtraction holds only because the target is a view into `line`: one of 4 units
            // that starts 5 units in gives 5 and 9.
            from = static_cast<std::uint32_t>(target.data() - line.data());
            to = static_cast<std::uint32_t>(from + target.size());
        };
        if (verdict.ownDamage)
            range(grammar::OwnDamageTarget(line), ranges.ownFrom, ranges.ownTo);
        if (verdict.partyMember != 0)
            range(grammar::MemberDamageTarget(line, m_names), ranges.memberFrom, ranges.memberTo);
        return ranges;
    }
    // Lines are at most CLogLineSplitter::kMaxLineBytes long: offsets fit.
    if (verdict.ownDamage) {
        const CRawLineGrammar::ByteRange own = m_grammar->OwnDamageTarget(*m_line);
        ranges.ownFrom = static_cast<std::uint32_t>(own.from);
        ranges.ownTo = static_cast<std::uint32_t>(own.to);
    }
    if (verdict.partyMember != 0) {
        const CRawLineGrammar::ByteRange member = m_grammar->MemberDamageTarget(*m_line);
        ranges.memberFrom = static_cast<std::uint32_t>(member.from);
        ranges.memberTo = static_cast<std::uint32_t>(member.to);
    }
    return ranges;
}

// The hash only picks the slot; comparing the whole bytes decides a match, so targets that share a
// slot replace each other and are decoded again. The reference returned holds its text until
// another target takes that slot.
const grammar::TargetText& CRawLineClassifier::DecodeTarget(std::string_view bytes) {
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const char byte : bytes)
        hash = (hash ^ static_cast<unsigned char>(byte)) * 16777619u;
    DecodedTarget& entry = m_decodedTargets[hash % kDecodedTargets];
    // An empty range is never looked up, so an unused entry never matches.
    if (entry.bytes != bytes) {
        // A range starts and ends where characters begin: decoded on its own
        // it gives the units that the whole line's decoding holds there.
        m_target.clear();
        Decoder(TextEncoding::Cp949).Decode(bytes, m_target);
        entry.text.Assign(m_target);
        entry.bytes.assign(bytes);
    }
    return entry.text;
}

grammar::DamageTargets CRawLineClassifier::TargetsAt(const TargetRanges& ranges) {
    grammar::DamageTargets targets;
    auto take = [&](std::uint32_t from, std::uint32_t to, grammar::TargetText& target) {
        // No target: it stays as constructed, and DecodeTarget never gets an empty key, which an
        // unused entry would match.
        if (from == to)
            return;
        if (!m_bytePath) {
            target.Assign(DecodedLine().substr(from, to - from));
            return;
        }
        target = DecodeTarget(WithoutLineEnd(m_bytes).substr(from, to - from));
    };
    take(ranges.ownFrom, ranges.ownTo, targets.own);
    take(ranges.memberFrom, ranges.memberTo, targets.member);
    return targets;
}

} // namespace tallowick
