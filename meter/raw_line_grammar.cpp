#include "raw_line_grammar.h"

#include "amount_text.h"


namespace tallowick {

namespace {

constexpr auto npos = CRawChatLine::npos;
constexpr std::size_t kSubjectWindow = 20;
// The cut after a "가 " key: three units past the start of the name.
constexpr std::size_t kGaKeyCut = 3;
// Without a separator the message begins at unit 2 (the search's -1 plus 3).
constexpr std::size_t kMessageStartWithoutSeparator = 2;

} // namespace

CRawLineGrammar::CRawLineGrammar(const CCp949Tables& tables) : m_tables(tables) {
    m_usable = tables.Usable();
    m_separator = Pattern(u" : ");
    m_target = Pattern(u"에게 ");
    m_damagePrefix = Pattern(u" 대미지를 ");
    m_damageEnds = Pattern(u" 대미지를 줬습니다.");
    m_damageGoesOn = Pattern(u" 대미지를 주고");
    m_amountEnd = Pattern(u"의");
    m_experience = Pattern(u"만큼의 경험치를 얻었습니다.");
    m_death = Pattern(u"사망했습니다.");
    m_deathByAttack = Pattern(u"의 공격을 받아 사망했습니다.");
    m_particleI = Pattern(u"이 ");
    m_particleGa = Pattern(u"가 ");

    const std::string& experience = m_experience.Bytes();
    const std::string& death = m_death.Bytes();
    std::size_t common = 0;
    while (common < experience.size() && common < death.size() &&
           experience[experience.size() - 1 - common] == death[death.size() - 1 - common])
        ++common;
    m_sentenceEnd = CBytePattern(death.substr(death.size() - common));

    // Every fragment that most lines are searched for holds an ASCII byte:
    // one pass over the line finds them all.
    for (auto [pattern, index] : {std::pair{&m_separator, &m_scanSeparator},
                                  {&m_target, &m_scanTarget},
                                  {&m_damagePrefix, &m_scanDamage},
                                  {&m_particleI, &m_scanParticleI},
                                  {&m_particleGa, &m_scanParticleGa},
                                  {&m_sentenceEnd, &m_scanSentenceEnd}}) {
        if (!m_scan.Add(*pattern, *index))
            m_usable = false;
    }
}

CBytePattern CRawLineGrammar::Pattern(std::u16string_view text) {
    if (m_tables.Encode(text, m_scratch) != CCp949Tables::Encoding::Exact)
        m_usable = false;
    return CBytePattern(m_scratch);
}

bool CRawLineGrammar::SetPartyNames(const grammar::PartyNames& names) {
    for (std::size_t m = 0; m < names.size(); ++m) {
        switch (m_tables.Encode(names[m], m_scratch)) {
        case CCp949Tables::Encoding::Ambiguous:
            return false;
        case CCp949Tables::Encoding::Unencodable:
            m_names[m] = {CBytePattern(), false};
            break;
        case CCp949Tables::Encoding::Exact:
            m_names[m] = {CBytePattern(m_scratch), !m_scratch.empty()};
            break;
        }
        // A name already in an earlier field is found there first.
        for (std::size_t earlier = 0; earlier < m; ++earlier) {
            if (names[earlier] == names[m])
                m_names[m].occurs = false;
        }
    }
    return true;
}

grammar::LineVerdict CRawLineGrammar::Classify(CRawChatLine& line) {
    m_found = {};
    m_scan.Scan(line.Bytes());
    grammar::LineVerdict verdict;
    if (HasDamageAfterFirstTarget(line)) {
        verdict.ownDamage = !HasSubjectParticle(line);
        verdict.partyMember = FirstMemberKey(line).member;
    }
    bool mentionsDeath = false;
    FindSentenceEnds(line, verdict.experience, mentionsDeath);
    if (mentionsDeath) {
        if (IsOwnDeathLine(line)) {
            verdict.death = 1;
        } else if (const MemberKey& found = FirstMemberKey(line); found.member != 0) {
            // After a "가 " key the death text counts only from three units
            // past the start of that key.
            const std::size_t from = found.byGa ? line.SkipUnits(found.pos, kGaKeyCut) : 0;
            verdict.death = line.FindAligned(m_death, from) != npos ? found.member + 1 : 0;
        }
    }
    return verdict;
}

void CRawLineGrammar::FindSentenceEnds(CRawChatLine& line, bool& experience, bool& death) {
    // Both texts end in the same bytes ("습니다."): each is tried where it
    // would end at a match of those.
    auto endsAt = [&](std::size_t end, const CBytePattern& text) {
        return end >= text.Size() && line.HoldsAt(end - text.Size(), text) &&
               line.IsBoundary(end - text.Size());
    };
    for (const std::size_t at : m_scan.Matches(m_scanSentenceEnd)) {
        const std::size_t end = at + m_sentenceEnd.Size();
        experience = experience || endsAt(end, m_experience);
        death = death || endsAt(end, m_death);
        if (experience && death)
            return;
    }
}

std::size_t CRawLineGrammar::FirstAligned(CRawChatLine& line, std::size_t scanIndex,
                                          std::size_t from) {
    for (const std::size_t at : m_scan.Matches(scanIndex)) {
        if (at >= from && line.IsBoundary(at))
            return at;
    }
    return npos;
}

std::size_t CRawLineGrammar::Separator(CRawChatLine& line) {
    if (!m_found.separator) {
        m_found.separator = true;
        m_found.separatorPos = FirstAligned(line, m_scanSeparator);
    }
    return m_found.separatorPos;
}

std::size_t CRawLineGrammar::FirstTarget(CRawChatLine& line) {
    if (!m_found.target) {
        m_found.target = true;
        m_found.targetPos = FirstAligned(line, m_scanTarget);
    }
    return m_found.targetPos;
}

bool CRawLineGrammar::HasDamageAfterFirstTarget(CRawChatLine& line) {
    // Most lines hold no damage text at all: settled by the scan.
    const std::vector<std::size_t>& damage = m_scan.Matches(m_scanDamage);
    if (damage.empty())
        return false;
    const std::size_t target = FirstTarget(line);
    if (target == npos)
        return false;
    const std::size_t rest = target + m_target.Size();
    for (const std::size_t d : damage) {
        if (d >= rest && (line.HoldsAt(d, m_damageEnds) || line.HoldsAt(d, m_damageGoesOn)) &&
            line.IsBoundary(d))
            return true;
    }
    return false;
}

bool CRawLineGrammar::HasSubjectParticle(CRawChatLine& line) {
    const std::size_t separator = Separator(line);
    if (separator == npos)
        return false;
    // "이 " or "가 " as two of the window's 20 units: walk the window's
    // characters from its start and see whether one lands on a particle
    // early enough for its space to stay inside.
    const std::size_t from = separator + m_separator.Size();
    const std::string_view bytes = line.Bytes();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = data + bytes.size();
    const std::vector<std::size_t>& byI = m_scan.Matches(m_scanParticleI);
    const std::vector<std::size_t>& byGa = m_scan.Matches(m_scanParticleGa);
    std::size_t at = from;
    std::size_t unit = 0;
    for (std::size_t i = 0, ga = 0; i < byI.size() || ga < byGa.size();) {
        // The next particle in the line, of either kind.
        const bool takeI = ga == byGa.size() || (i < byI.size() && byI[i] < byGa[ga]);
        const std::size_t particle = takeI ? byI[i++] : byGa[ga++];
        if (particle < from)
            continue;
        while (at < particle && unit + 1 < kSubjectWindow) {
            at += m_tables.CharLength(data + at, end);
            ++unit;
        }
        if (at == particle)
            return unit + 1 < kSubjectWindow;
        if (at < particle)
            return false; // the window ends before this particle
    }
    return false;
}

bool CRawLineGrammar::IsOwnDeathLine(CRawChatLine& line) {
    const std::size_t separator = Separator(line);
    const std::size_t message = separator == npos
                                    ? line.SkipUnits(0, kMessageStartWithoutSeparator)
                                    : separator + m_separator.Size();
    return line.HoldsAt(message, m_death) || line.FindAligned(m_deathByAttack) != npos;
}

const CRawLineGrammar::MemberKey& CRawLineGrammar::FirstMemberKey(CRawChatLine& line) {
    if (!m_found.key) {
        m_found.key = true;
        m_found.memberKey = FindFirstMemberKey(line);
    }
    return m_found.memberKey;
}

CRawLineGrammar::MemberKey CRawLineGrammar::FindFirstMemberKey(CRawChatLine& line) {
    // Every key ends in a particle and a space: match the names against the
    // bytes right before each particle, once per particle. The first field
    // wins, then "이 " over "가 ", then the first place: a later find
    // replaces the best only with an earlier field.
    MemberKey best;
    std::size_t fields = m_names.size(); // the fields still able to win
    const std::string_view bytes = line.Bytes();
    for (const bool byGa : {false, true}) {
        for (const std::size_t particle :
             m_scan.Matches(byGa ? m_scanParticleGa : m_scanParticleI)) {
            for (std::size_t m = 0; m < fields; ++m) {
                const EncodedName& name = m_names[m];
                const std::size_t size = name.bytes.Size();
                if (!name.occurs || particle < size)
                    continue;
                // A name that starts at a boundary and matches byte for
                // byte ends at one, so the particle after it is whole
                // characters as well.
                const std::size_t start = particle - size;
                const char* const key = name.bytes.Bytes().data();
                if (CRawChatLine::SameBytes(bytes.data() + start, key, size) &&
                    line.IsBoundary(start)) {
                    best = {static_cast<int>(m) + 1, byGa, start};
                    fields = m;
                    break;
                }
            }
        }
    }
    return best;
}

std::int64_t CRawLineGrammar::ParseDamageAmount(CRawChatLine& line) {
    const std::size_t target = FirstTarget(line);
    if (target == npos)
        return 0;
    const std::size_t from = target + m_target.Size();
    const std::size_t last = line.FindLastAligned(m_amountEnd, from);
    if (last == npos)
        return 0;
    return grammar::ReadAmountText(line.Bytes().substr(from, last - from));
}


CRawLineGrammar::ByteRange CRawLineGrammar::UpToTarget(CRawChatLine& line, std::size_t from) {
    const std::size_t target = FirstAligned(line, m_scanTarget, from);
    return target == npos ? ByteRange{} : ByteRange{from, target};
}

CRawLineGrammar::ByteRange CRawLineGrammar::OwnDamageTarget(CRawChatLine& line) {
    const std::size_t separator = Separator(line);
    return UpToTarget(line, separator == npos ? 0 : separator + m_separator.Size());
}

CRawLineGrammar::ByteRange CRawLineGrammar::MemberDamageTarget(CRawChatLine& line) {
    const MemberKey& key = FirstMemberKey(line);
    if (key.member == 0)
        return {};
    const std::size_t name = m_names[static_cast<std::size_t>(key.member - 1)].bytes.Size();
    const std::size_t particle = (key.byGa ? m_particleGa : m_particleI).Size();
    return UpToTarget(line, key.pos + name + particle);
}

} // namespace tallowick
