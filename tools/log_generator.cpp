/*
 * Builds the made-up log from a seeded random sequence. NextLine puts a time stamp and a message
 * into m_text and encodes the result into m_line. AppendMessage draws the kind of message, and for
 * damage lines calls Credit, which reads the finished text back and adds the amount to the slots
 * that the meter's rules would give it to. All choices draw on the one state in Random, so adding,
 * dropping or reordering a draw changes the rest of the log for a given seed.
 */
#include "log_generator.h"

#include "utf_conversion.h"

#include <chrono>
#include <cstdio>

namespace tallowick::cli {

namespace {

// Monsters and other players. A name that ends with a party member's name
// would be credited to that member (the meter matches name endings), so such
// names are left out for that party.
constexpr std::array kOtherNames = {
    "고블린",     "성난 늑대", "크랄 전사", "발라우르 정찰병", "타락한 정령",
    "거대 거미",  "바람소리",  "하얀늑대",  "검은달",          "푸른매",
    "엘리오스",   "카이렌",    "뮤타",      "라이칸 주술사",   "드라칸 근위병",
};
// What a hit may do besides its damage; none holds 의 or a comma, which
// would move the end of the amount.
constexpr std::array kEffects = {
    "출혈 상태로 만들었습니다.", "기절시켰습니다.", "넘어뜨렸습니다.",
    "이동 속도를 떨어뜨렸습니다.",
};
// What a critical hit sets off, before " 효과가 발동했습니다.".
constexpr std::array kCriticalEffects = {"기절", "출혈", "약화", "속박"};
// None of these holds the target marker 에게, so they cannot pass for damage lines; new entries must
// keep to that.
constexpr std::array kChat = {
    "[일반] 바람소리: 안녕하세요",        "[파티] 하얀늑대: 다음 방으로 가요",
    "[일반] 검은달: 파티 구합니다",       "[거래] 푸른매: 재료 삽니다",
    "[파티] 카이렌: 잠시만요 물약 좀",    "[일반] 엘리오스: 오늘 던전 어때요",
    "[연합] 뮤타: 보스 잡으러 가실 분",   "[일반] 푸른매: ㅋㅋㅋ",
};
constexpr std::array kLoot = {
    "[아이템:152000001]을(를) 획득했습니다.", "빛나는 결정을 획득했습니다.",
    "키나 1,250을 얻었습니다.",              "퀘스트 목표를 달성했습니다.",
};
// A fixed start instead of the current time, so that the same seed also gives the same time
// stamps.
constexpr std::int64_t kStartSeconds = 1717243200; // 2024.06.01 12:00:00 UTC

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

} // namespace

// Puts a comma wherever a multiple of three digits is left: 1234567 gets one before the 2 and one
// before the 5. The amount must not be negative, as the minus sign would be counted as a digit.
std::string WithSeparators(std::int64_t amount) {
    const std::string digits = std::to_string(amount);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

const char* SubjectParticle(std::string_view utf8Name) {
    const std::u16string name = FromUtf8(utf8Name);
    if (name.empty())
        return "가";
    const char16_t last = name.back();
    const bool hangul = last >= 0xAC00 && last <= 0xD7A3;
    // Hangul syllables stand in Unicode in groups of 28 by final consonant, the first of each
    // group having none. 린 is 3504 past 0xAC00, remainder 4, so 고블린 takes 이; 타 is 9408 past it,
    // remainder 0, so 뮤타 takes 가. A name that ends in anything but a Hangul syllable takes 가.
    return hangul && (last - 0xAC00) % 28 != 0 ? "이" : "가";
}

CLogGenerator::CLogGenerator(std::uint64_t seed, const std::array<std::string, 5>& party,
                             TextEncoding encoding)
    : m_state(seed), m_party(party), m_encoder(encoding) {
    for (int slot = 1; slot <= 5; ++slot)
        if (!m_party[static_cast<std::size_t>(slot - 1)].empty())
            m_members.push_back(slot);
    // A member named 늑대, for example, rules out both 성난 늑대 and 하얀늑대.
    for (const char* other : kOtherNames) {
        bool clashes = false;
        for (const std::string& name : m_party)
            clashes = clashes || (!name.empty() && EndsWith(other, name));
        if (!clashes)
            m_others.emplace_back(other);
    }
    // Pick takes a remainder by the size of the list, so the list must not be empty.
    if (m_others.empty())
        m_others.emplace_back("몬스터");
}

bool CLogGenerator::CanModel(std::string_view utf8Name) {
    return utf8Name.find_first_of("\r\n") == std::string_view::npos &&
           utf8Name.find("에게") == std::string_view::npos;
}

std::uint64_t CLogGenerator::Random() {
    // splitmix64: the same numbers on every platform and library.
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

std::int64_t CLogGenerator::DamageAmount() {
    const std::size_t band = Pick(100);
    auto between = [this](std::int64_t low, std::int64_t high) {
        // Both ends are included: 50 to 2,999 gives a remainder by 2,950, that is 0 to 2,949,
        // added to 50.
        return low + static_cast<std::int64_t>(Random() % static_cast<std::uint64_t>(high - low + 1));
    };
    if (band < 70)
        return between(50, 2'999);
    if (band < 95)
        return between(3'000, 99'999);
    if (band < 99)
        return between(100'000, 999'999);
    return between(1'000'000, 4'999'999);
}

const std::string& CLogGenerator::Other() { return m_others[Pick(m_others.size())]; }

// Slots count from 1 and m_party from 0, so callers subtract 1 and must first make sure that there
// is a member.
int CLogGenerator::Member() { return m_members.empty() ? 0 : m_members[Pick(m_members.size())]; }

const std::string& CLogGenerator::NextLine() {
    m_text.clear();
    AppendTimeStamp();
    AppendMessage();
    m_text += "\r\n";
    m_line.clear();
    m_encoder.Encode(m_text, m_line);
    ++m_lines;
    return m_line;
}

void CLogGenerator::AppendTimeStamp() {
    using namespace std::chrono;
    // Moves the clock on by 0 to 1,499 ms, so time does not run backwards and neighbouring lines
    // may share a second.
    m_clockMs += static_cast<std::int64_t>(Pick(1'500));
    const sys_seconds now{seconds{kStartSeconds + m_clockMs / 1000}};
    const sys_days day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d.%02u.%02u %02d:%02d:%02d : ", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(time.hours().count()),
                  int(time.minutes().count()), int(time.seconds().count()));
    m_text += stamp;
}

void CLogGenerator::AppendMessage() {
    // Loot lines owed after an experience line come before a new kind is drawn, so nothing gets
    // between them.
    if (m_lootToCome > 0) {
        --m_lootToCome;
        m_text += kLoot[Pick(kLoot.size())];
        return;
    }
    // Out of 100: 30 player's damage, 25 members' damage, 10 outsiders' damage, 4 experience, 1
    // death, 10 loot and 20 chat. Without members the 25 fall through to the outsiders, who then
    // get 35.
    const std::size_t kind = Pick(100);
    auto damage = [this](const std::string& target, bool party = false) {
        // The draw comes last in the condition, so with critical hits off no number is used up and
        // the log stays as it was.
        if (party && m_criticalHits && Pick(3) == 0) {
            // Drawn in a statement of its own: inside the long expression below, the compiler
            // could choose whether the amount or the effect is drawn first, and the log would
            // differ between builds.
            const std::int64_t amount = DamageAmount();
            m_text += "치명타! " + target + "에게 " + WithSeparators(amount) + "의 대미지를 주고 " +
                      kCriticalEffects[Pick(kCriticalEffects.size())] + " 효과가 발동했습니다.";
            Credit(amount);
            return;
        }
        const std::int64_t amount = DamageAmount();
        m_text += target + "에게 " + WithSeparators(amount) + "의 대미지를 ";
        m_text += Pick(3) == 0 ? std::string("주고 ") + kEffects[Pick(kEffects.size())]
                               : std::string("줬습니다.");
        Credit(amount);
    };
    if (kind < 30) {
        // A line without a subject is the player's own damage.
        damage(Other(), true);
    } else if (kind < 55 && !m_members.empty()) {
        const int slot = Member();
        const std::string& name = m_party[static_cast<std::size_t>(slot - 1)];
        m_text += name + SubjectParticle(name) + ' ';
        damage(Other(), true);
    } else if (kind < 65) {
        // Damage the player takes, or that someone outside the party deals:
        // the meter counts neither.
        const std::string& who = Other();
        const std::string target = Pick(2) == 0 ? std::string("당신") : Other();
        m_text += who + SubjectParticle(who) + ' ';
        damage(target);
    } else if (kind < 69) {
        m_text += WithSeparators(DamageAmount() * 3) + "만큼의 경험치를 얻었습니다.";
        if (m_criticalHits)
            m_lootToCome = 1 + static_cast<int>(Pick(3));
    } else if (kind < 70) {
        const std::size_t death = Pick(3);
        if (death == 0) {
            m_text += "사망했습니다.";
        } else if (death == 1 || m_members.empty()) {
            m_text += Other() + "의 공격을 받아 사망했습니다.";
        } else {
            const std::string& name = m_party[static_cast<std::size_t>(Member() - 1)];
            m_text += name + SubjectParticle(name) + " 사망했습니다.";
        }
    } else if (kind < 80) {
        m_text += kLoot[Pick(kLoot.size())];
    } else {
        m_text += kChat[Pick(kChat.size())];
    }
}

void CLogGenerator::Credit(std::int64_t amount) {
    // The meter's two damage tests, restated on the message: every damage
    // line made here holds one target marker and a damage text after it.
    const std::u16string message = FromUtf8(m_text.substr(m_text.find(" : ") + 3));
    // The window is 20 UTF-16 units long. After a name of 18 units the particle and its space are
    // units 19 and 20 and still fit; after one of 19 units the space falls outside, and the player
    // is credited too.
    const std::u16string_view subjectWindow = std::u16string_view(message).substr(0, 20);
    const bool particleInWindow = subjectWindow.find(u"이 ") != std::u16string_view::npos ||
                                  subjectWindow.find(u"가 ") != std::u16string_view::npos;
    if (!particleInWindow) // a long subject pushes its particle out of the window
        m_totals[0] += amount;
    // Slots are tried in ascending order and the key may stand anywhere in the message. With 늑대 in
    // slot 1 and 하얀늑대 in slot 2, a line by 하얀늑대 goes to slot 1, since it also holds 늑대가.
    for (const int slot : m_members) {
        const std::u16string name = FromUtf8(m_party[static_cast<std::size_t>(slot - 1)]);
        if (message.find(name + u"이 ") != std::u16string::npos ||
            message.find(name + u"가 ") != std::u16string::npos) {
            m_totals[static_cast<std::size_t>(slot)] += amount; // the first member whose key occurs
            break;
        }
    }
}

} // namespace tallowick::cli
