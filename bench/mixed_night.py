#!/usr/bin/python3
"""A night's chat log written apart from the companion's generator, in a
shape of its own, for benchmarks that should not see only the generator's
lines: fights of a few hits against trash and long ones against bosses,
critical hits in their long form (some with a second effect sentence after
the first), long chat lines, loot after fights, system lines between them,
and quiet gaps. Code page 949, CR LF line ends.

usage: mixed_night.py LINES FILE [SEED]
The party is 카이렌, 뮤타, 라이, 검은달, 엘리오스 (as --party gives them).
"""
import random
import sys
import time

PARTY = ["카이렌", "뮤타", "라이", "검은달", "엘리오스"]
TRASH = ["고블린 정찰병", "붉은 거미", "성난 늑대", "동굴 박쥐", "썩은 좀비"]
BOSSES = ["드라칸 근위대장", "고대의 수호자", "타락한 대사제"]
EFFECTS = ["출혈 상태로 만들었습니다.", "기절시켰습니다.", "넘어뜨렸습니다.",
           "공격 속도를 떨어뜨렸습니다."]
CRITICAL = ["기절", "출혈", "약화", "속박", "공포"]
CHAT = [
    "[파티] 검은달: 보스 패턴 바뀌면 뒤로 빠지세요 힐 몰아서 줄게요 물약 아끼지 마시고요",
    "[연합] 하얀늑대: 오늘 밤 열 시에 요새전 있습니다 참여하실 분들 미리 정비해두세요 집결은 성문 앞",
    "[일반] 푸른매: 혹시 드라칸 근위대장 잡는 파티 있나요 딜러 한 명 구합니다 경험 많아요",
    "[귓속말] 바람소리: 아까 거래하신 재료 남은 거 있으면 더 살게요",
    "[파티] 라이: ㅋㅋ",
]
LOOT = ["[아이템:152000001]을(를) 획득했습니다.", "빛나는 결정을 획득했습니다.",
        "키나 12,450을 얻었습니다.", "[아이템:188052344]을(를) 획득했습니다.",
        "고대의 주화 3개를 획득했습니다."]
SYSTEM = ["퀘스트 목표를 달성했습니다.", "[알림] 잠시 후 서버 점검이 있습니다.",
          "파티원이 입장했습니다.", "귀환 주문서를 사용했습니다."]


def particle(name):
    last = ord(name[-1]) - 0xAC00
    return "이" if 0 <= last < 11172 and last % 28 else "가"


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    total = int(sys.argv[1])
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 11)
    clock = 1_717_243_200  # 2024.06.01 12:00:00
    lines = []

    def say(text):
        t = time.gmtime(clock)
        lines.append("%04d.%02d.%02d %02d:%02d:%02d : %s" % (
            t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, text))

    def hit(who, target, amount):
        subject = "" if who is None else who + particle(who) + " "
        if who is not None and rng.random() < 0.3:
            text = "%s치명타! %s에게 %s의 대미지를 주고 %s 효과가 발동했습니다." % (
                subject, target, format(amount * 2, ","), rng.choice(CRITICAL))
            if rng.random() < 0.3:
                text += " 추가로 %s 효과가 발동했습니다." % rng.choice(CRITICAL)
            say(text)
        elif rng.random() < 0.25:
            say("%s%s에게 %s의 대미지를 주고 %s" % (subject, target, format(amount, ","),
                                                  rng.choice(EFFECTS)))
        else:
            say("%s%s에게 %s의 대미지를 줬습니다." % (subject, target, format(amount, ",")))

    while len(lines) < total:
        boss = rng.random() < 0.1
        target = rng.choice(BOSSES if boss else TRASH)
        # About 5,000 fights in 2 million lines, as a long night holds.
        hits = rng.randint(600, 1500) if boss else rng.randint(100, 400)
        scale = 40_000 if boss else 3_000
        for _ in range(hits):
            who = None if rng.random() < 0.4 else rng.choice(PARTY)
            hit(who, target, rng.randint(scale // 4, scale))
            if rng.random() < 0.05:
                say(rng.choice(CHAT))
            if rng.random() < 0.03:
                say("%s에게 %s의 대미지를 받았습니다." % (target, format(rng.randint(100, 9000), ",")))
            clock += rng.choice((0, 1, 1, 2))
        say("%s만큼의 경험치를 얻었습니다." % format(rng.randint(1000, 900_000), ","))
        for _ in range(rng.randint(0, 3)):
            say(rng.choice(LOOT))
        if rng.random() < 0.3:
            say(rng.choice(SYSTEM))
        clock += rng.randint(5, 240)
    with open(sys.argv[2], "wb") as f:
        f.write(("\r\n".join(lines[:total]) + "\r\n").encode("cp949"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
