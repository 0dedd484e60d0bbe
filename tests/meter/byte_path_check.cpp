/*
 * Puts one raw line through two routes and lists where they part. One route decodes the bytes and
 * runs the UTF-16 grammar functions on the text; the other hands the bytes to the raw classifier.
 * SetNames gives both routes the same names, and the constructor calls it, so Compare has names
 * from the start.
 */
#include "byte_path_check.h"

#include <cstdio>

namespace tallowick::test {

void CBytePathCheck::SetNames(const grammar::PartyNames& fields) {
    m_names = fields;
    // Both routes read m_names, so an empty field is replaced once, before either sees it.
    for (std::u16string& name : m_names) {
        if (name.empty())
            name = grammar::kEmptyPartyName;
    }
    m_bytePath.SetUp(TextEncoding::Cp949, m_names);
}

std::string CBytePathCheck::Compare(std::string_view bytes) {
    const std::u16string_view line = m_reference.DecodeLine(bytes);
    // The reference: the four tests one by one, as the window's meter applies them.
    grammar::LineVerdict expected;
    expected.ownDamage = grammar::IsOwnDamageLine(line);
    expected.partyMember = grammar::FindPartyDamageSlot(line, m_names);
    expected.experience = grammar::IsExperienceLine(line);
    expected.death = grammar::FindDeathSlot(line, m_names);

    // Classify has to come before the calls below: ParseDamageAmount and DecodedLine take no line
    // and answer for the one classified here.
    const grammar::LineVerdict got = m_bytePath.Classify(bytes);
    std::string differences;
    auto differ = [&](const char* what, long long want, long long have) {
        if (want != have)
            differences += std::string(what) + " " + std::to_string(want) + " but the byte path gave " +
                           std::to_string(have) + "; ";
    };
    differ("own damage", expected.ownDamage, got.ownDamage);
    differ("party member", expected.partyMember, got.partyMember);
    differ("experience", expected.experience, got.experience);
    differ("death", expected.death, got.death);
    if (expected.ownDamage || expected.partyMember != 0) {
        differ("amount", grammar::ParseDamageAmount(line), m_bytePath.ParseDamageAmount());
        const grammar::DamageTargets targets = m_bytePath.TargetsFor(got);
        const grammar::DamageTargets want = grammar::FindDamageTargets(line, expected, m_names);
        if (targets.own.View() != want.own.View())
            differences += "own target differs; ";
        if (targets.member.View() != want.member.View())
            differences += "member target differs; ";
    }
    if (m_bytePath.DecodedLine() != line)
        differences += "echoed text differs; ";
    if (!differences.empty()) {
        differences += "bytes:";
        for (const char byte : bytes) {
            char hex[4];
            // Without the cast a negative char would be widened to FFFFFFB0; as 0xB0 it gives "
            // B0", which with its end mark fills hex exactly.
            std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(byte));
            differences += hex;
        }
    }
    return differences;
}

} // namespace tallowick::test
