#pragma once

#include "chat_grammar.h"
#include "cp949_tables.h"
#include "fragment_scan.h"
#include "raw_chat_line.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tallowick {

// The chat line grammar on a code page 949 line's raw bytes. It gives what
// the UTF-16 grammar gives for the decoded line, positions in UTF-16 units
// included, without decoding: every fragment is found as its bytes at a
// character boundary, and the windows counted in units (the 20-unit subject
// window, the death window, the cut three units past a "가 " key) are
// counted character by character from a known boundary.
class CRawLineGrammar {
public:
    explicit CRawLineGrammar(const CCp949Tables& tables);
    CRawLineGrammar(const CRawLineGrammar&) = delete; // the scan points at the patterns
    CRawLineGrammar& operator=(const CRawLineGrammar&) = delete;

    // False when a fragment cannot be matched as bytes with this converter:
    // then only decoding the lines gives the grammar's results.
    bool Usable() const { return m_usable; }

    // Sets the five names for the lines that follow (an empty field already
    // stands as "NoneCharater"). False when a name holds a character that
    // more than one byte sequence decodes to (U+FFFD among them): such a name
    // can only be matched in the decoded line. A name with a character that
    // code page 949 cannot encode never occurs and never matches.
    bool SetPartyNames(const grammar::PartyNames& names);

    // The four tests of one line.
    grammar::LineVerdict Classify(CRawChatLine& line);
    // ParseDamageAmount of the line last classified.
    std::int64_t ParseDamageAmount(CRawChatLine& line);
    // Where the untrimmed targets of the line last classified stand, as byte
    // ranges [from, to): of the player's damage and of the member's
    // (see grammar::OwnDamageTarget, MemberDamageTarget); empty when none.
    struct ByteRange {
        std::size_t from = 0, to = 0;
    };
    ByteRange OwnDamageTarget(CRawChatLine& line);
    ByteRange MemberDamageTarget(CRawChatLine& line);

private:
    struct MemberKey {
        int member = 0; // 0: no member's key occurs
        bool byGa = false;
        std::size_t pos = CRawChatLine::npos;
    };

    void FindSentenceEnds(CRawChatLine& line, bool& experience, bool& death);
    std::size_t FirstAligned(CRawChatLine& line, std::size_t scanIndex, std::size_t from = 0);
    std::size_t Separator(CRawChatLine& line);
    std::size_t FirstTarget(CRawChatLine& line);
    bool HasDamageAfterFirstTarget(CRawChatLine& line);
    bool HasSubjectParticle(CRawChatLine& line);
    bool IsOwnDeathLine(CRawChatLine& line);
    int FindDeathSlot(CRawChatLine& line);
    MemberKey FindFirstMemberKey(CRawChatLine& line);
    // FindFirstMemberKey, found once per line.
    const MemberKey& FirstMemberKey(CRawChatLine& line);
    ByteRange UpToTarget(CRawChatLine& line, std::size_t from);

    CBytePattern Pattern(std::u16string_view text);

    const CCp949Tables& m_tables;
    bool m_usable = true;
    std::string m_scratch;

    CBytePattern m_separator, m_target, m_damagePrefix, m_damageEnds, m_damageGoesOn;
    CBytePattern m_amountEnd, m_experience, m_death, m_deathByAttack;
    CBytePattern m_sentenceEnd; // the bytes that the experience and death texts both end in
    CBytePattern m_particleI, m_particleGa; // "이 ", "가 "

    struct EncodedName {
        CBytePattern bytes;
        bool occurs = false; // false: it never occurs, or an earlier field holds it
    };
    std::array<EncodedName, 5> m_names;

    // One pass per line for the fragments that most lines are searched for.
    CFragmentScan m_scan;
    std::size_t m_scanSeparator = 0, m_scanTarget = 0, m_scanDamage = 0;
    std::size_t m_scanParticleI = 0, m_scanParticleGa = 0, m_scanSentenceEnd = 0;

    // What was already found in the line being classified.
    struct Found {
        bool separator = false;
        std::size_t separatorPos = CRawChatLine::npos;
        bool target = false;
        std::size_t targetPos = CRawChatLine::npos;
        bool key = false;
        MemberKey memberKey;
    };
    Found m_found;
};

} // namespace tallowick
