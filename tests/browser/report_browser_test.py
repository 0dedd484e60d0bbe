#!/usr/bin/python3
"""The night's report in a real browser: Debian's chromium, headless, driven
by chromium-driver through python3-selenium. One browser runs every check.

usage: report_browser_test.py TALLOWICK_CLI [--screenshot PNG]

Exits 77 (skipped) when the browser or its driver is missing, 1 when a check
fails, 0 when all pass.
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import zlib

SKIP = 77
CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"
DRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"

HOSTILE = [
    "<img src=x onerror=alert(1)>",
    "</script><script>alert(1)</script>",
    '"><svg onload=alert(1)>',
]
PARTY = ["강철검", "은빛화살"]
# Five long names: the party-chat line of a fight of all six shortens its
# amounts to 만 and 억, and then leaves the smallest combatants out.
LONG_PARTY = ["가나다라마바사아자차", "카타파하가나다라마바", "아야어여오요우유으이",
              "무지개빛구름나비새", "파란하늘바다고래"]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)


def write_log(path, mode="w"):
    """A short night in UTF-8: three tries at a boss, pulls of small
    enemies, and fights whose targets are markup. Mode "a" adds it to the
    end of a log."""
    lines = []
    clock = [12 * 3600]

    def stamp():
        t = clock[0]
        return "2024.06.01 %02d:%02d:%02d : " % (t // 3600, t // 60 % 60, t % 60)

    def hit(who, target, amount):
        subject = "" if who is None else who + ("이 " if who == "강철검" else "가 ")
        lines.append(stamp() + subject + target + "에게 " + format(amount, ",") + "의 대미지를 줬습니다.")

    def experience():
        lines.append(stamp() + "12,345만큼의 경험치를 얻었습니다.")

    def fight(target, rounds, scale):
        for r in range(rounds):
            hit(None, target, scale * (r % 7 + 3))
            clock[0] += 2
            if r % 2 == 0:
                hit("강철검", target, scale * (r % 5 + 1))
            if r % 3 == 0:
                hit("은빛화살", target, scale * 2)
            clock[0] += 3
        experience()
        clock[0] += 30

    for n in range(6):
        fight("고블린", 3 + n, 1000)
        if n % 2 == 0:
            fight("거대한 용", 40 + 10 * n, 90000)
    for target in HOSTILE:
        fight(target, 4, 500)
    fight("오크", 2, 700)
    with open(path, mode, encoding="utf-8", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


def write_edge_log(path):
    """Fights at the edges of a section's figures: the long-named party
    against a target whose name the party-chat line cuts short, with amounts
    from a few to hundreds of millions, equal damage between two members, a
    member who only watches."""
    lines = []
    t = 20 * 3600
    for n, scale in enumerate([1, 999, 12345, 99999499, 123456789]):
        for r in range(6):
            stamp = "2024.06.02 %02d:%02d:%02d : " % (t // 3600, t // 60 % 60, t % 60)
            lines.append(stamp + "아주아주아주긴이름의고대드래곤왕에게 %s의 대미지를 줬습니다."
                         % format(scale * (r + 2), ","))
            for m, name in enumerate(LONG_PARTY[:4 if n % 2 else 5]):
                amount = scale * (3 if m in (1, 2) else m + r + 1)
                lines.append(stamp + name + "가 아주아주아주긴이름의고대드래곤왕에게 %s의 대미지를 줬습니다."
                             % format(amount, ","))
            t += 3 + n
        lines.append("2024.06.02 %02d:%02d:%02d : 12,345만큼의 경험치를 얻었습니다."
                     % (t // 3600, t // 60 % 60, t % 60))
        t += 60
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


def write_untimed_log(path):
    """A log without a stamp: its fight has no times, no length and no DPS."""
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("고블린에게 5의 대미지를 줬습니다.\r\n" + LONG_PARTY[0] +
                "가 고블린에게 7의 대미지를 줬습니다.\r\n12,345만큼의 경험치를 얻었습니다.\r\n")


def run(cli, *args):
    return subprocess.run([cli, *args], check=True, capture_output=True).stdout


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    cli = sys.argv[1]
    screenshot = sys.argv[sys.argv.index("--screenshot") + 1] if "--screenshot" in sys.argv else None
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        from selenium.webdriver.common.by import By
    except ImportError:
        print("SKIP: python3-selenium is not installed (scripts/deps.sh test installs it)")
        return SKIP
    if not os.access(CHROMIUM, os.X_OK) or not os.access(DRIVER, os.X_OK):
        print("SKIP: chromium or chromedriver is missing (scripts/deps.sh test installs "
              "chromium and chromium-driver)")
        return SKIP

    work = tempfile.mkdtemp(prefix="tallowick-report-")
    try:
        log = os.path.join(work, "night.log")
        write_log(log)
        common = ["--encoding", "utf-8"] + [a for name in PARTY for a in ("--party", name)]
        page = os.path.join(work, "night.html")
        with open(page, "wb") as f:
            f.write(run(cli, "report", *common, log))
        fights = [json.loads(line) for line in run(cli, "fights", *common, log).splitlines()]
        summaries = run(cli, "fights", "--summary", *common, log).decode().splitlines()
        # A long night, whose later sections the page carries packed; the
        # fights whose targets are markup come last.
        long_log = os.path.join(work, "long.log")
        run(cli, "generate", "--lines", "20000", "--encoding", "utf-8", *common, long_log)
        write_log(long_log, "a")
        long_page = os.path.join(work, "long.html")
        with open(long_page, "wb") as f:
            f.write(run(cli, "report", *common, long_log))
        long_fights = [json.loads(line) for line in run(cli, "fights", *common, long_log).splitlines()]
        # Small nights at the edges of a section's figures: each page with
        # `fights --summary`'s party-chat lines.
        edge_common = ["--encoding", "utf-8"] + [a for name in LONG_PARTY for a in ("--party", name)]
        edges = []
        for name, write in (("edge", write_edge_log), ("untimed", write_untimed_log)):
            edge_log = os.path.join(work, name + ".log")
            write(edge_log)
            edge_page = os.path.join(work, name + ".html")
            with open(edge_page, "wb") as f:
                f.write(run(cli, "report", *edge_common, edge_log))
            edges.append((edge_page, run(cli, "fights", "--summary", *edge_common,
                                         edge_log).decode().splitlines()))

        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync",
                     "--user-data-dir=" + os.path.join(work, "profile"),
                     "--window-size=1200,900", "--lang=ko"):
            options.add_argument(flag)
        driver = webdriver.Chrome(service=Service(DRIVER), options=options)
        try:
            check_page(driver, By, page, fights, summaries, screenshot)
            check_long_night(driver, By, long_page, long_fights)
            check_edges(driver, edges)
            check_without_script(driver, By, page, fights)
        finally:
            driver.quit()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all browser checks passed")
    return 0


def grouped(n):
    return format(n, ",")


def load(driver, path):
    # Every alert is counted instead of shown: a script the page did not
    # mean to run would call it.
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
        "source": "window.__alerts=0;window.alert=function(){window.__alerts++;};"})
    driver.get("file://" + path)


def visible_numbers(driver):
    return driver.execute_script(
        "return Array.from(document.querySelectorAll('#fight-table tbody tr'))"
        ".filter(r=>!r.hidden).map(r=>Number(r.cells[0].textContent));")


def check_charts_equal_model(driver, what):
    """Each chart in the page has a line per combatant with damage, and the
    script draws the same SVG from the data as the writer from the model."""
    # WebDriver waits for the promise that the script returns.
    result = driver.execute_script("""
      return (async()=>{
        const out=[];
        const sections=Array.from(document.querySelectorAll('#each details'));
        for(const svg of document.querySelectorAll('#each svg.chart')){
          const d=svg.closest('details');
          const t=document.createElement('template');
          t.innerHTML=await window.tallowickChartSvg(sections.indexOf(d));
          out.push([Number(d.id.slice(1)),svg.querySelectorAll('polyline').length,
                    svg.outerHTML===t.content.firstChild.outerHTML]);
        }
        return out;})();""")
    return result


def read_data(driver):
    """The page's data as a script reads it back: the JSON object in the
    element, its base64 of the zlib stream of the JSON lines."""
    text = driver.execute_script("return document.getElementById('fight-data').textContent;")
    data = json.loads(text)
    lines = zlib.decompress(base64.b64decode(data["data"])).decode()
    return data, [json.loads(line) for line in lines.splitlines()]


def check_combatants(driver, fight, what):
    """A fight's combatants in its section: damage in full, as `fights` counts it."""
    names = driver.execute_script(
        "return Array.from(document.querySelectorAll('#f%d tbody tr'))"
        ".map(r=>[r.cells[0].textContent,r.cells[1].textContent]);" % fight["fight"])
    expected = sorted(((fight["damage"][s], s) for s in range(6) if fight["damage"][s]),
                      key=lambda p: (-p[0], p[1]))
    check([n[1] for n in names] == [grouped(d) for d, _ in expected],
          "%s: fight %d combatants' damage %r" % (what, fight["fight"], names))


def check_page(driver, By, page, fights, summaries, screenshot):
    load(driver, page)
    rows = driver.find_elements(By.CSS_SELECTOR, "#fight-table tbody tr")
    check(len(rows) == len(fights), "a row per fight: %d rows, %d fights" % (len(rows), len(fights)))
    for row, fight in zip(rows, fights):
        cells = [c.get_attribute("textContent") for c in row.find_elements(By.TAG_NAME, "td")]
        check(cells[0] == str(fight["fight"]), "row number %s" % cells[0])
        check(cells[1] == fight["target"], "row %d target %r" % (fight["fight"], cells[1]))
        check(cells[4] == grouped(sum(fight["damage"])),
              "row %d total %s, fights says %d" % (fight["fight"], cells[4], sum(fight["damage"])))
        seconds = fight["seconds"]
        check(cells[3] == "%d:%02d" % (seconds // 60, seconds % 60), "row %d length" % fight["fight"])
        dps = (2 * sum(fight["damage"]) + seconds) // (2 * seconds) if seconds else 0  # half up
        check(cells[5] == grouped(dps), "row %d DPS %s" % (fight["fight"], cells[5]))

    # The combatants of each fight: damage in full, as `fights` counts it.
    for fight in fights:
        check_combatants(driver, fight, "page")

    # Sorting: 합계 largest first, then again smallest first.
    heads = driver.find_elements(By.CSS_SELECTOR, "#fight-table thead th")
    total_head = [h for h in heads if h.text.startswith("합계")][0]
    total_head.click()
    totals = {f["fight"]: sum(f["damage"]) for f in fights}
    order = visible_numbers(driver)
    check([totals[n] for n in order] == sorted(totals.values(), reverse=True),
          "a click on 합계 sorts largest first")
    total_head.click()
    order = visible_numbers(driver)
    check([totals[n] for n in order] == sorted(totals.values()),
          "a second click on 합계 sorts smallest first")

    # Filtering narrows the rows to the target's.
    box = driver.find_element(By.ID, "filter")
    box.send_keys("고블린")
    shown = visible_numbers(driver)
    goblins = [f["fight"] for f in fights if "고블린" in f["target"]]
    check(sorted(shown) == sorted(goblins), "the filter shows the goblin fights: %r" % shown)
    box.clear()
    box.send_keys("x")  # "clear" sends no input event
    driver.execute_script("const f=document.getElementById('filter');f.value='';"
                          "f.dispatchEvent(new Event('input'));")
    check(len(visible_numbers(driver)) == len(fights), "an empty filter shows every fight")

    # A row opens its fight.
    number = fights[1]["fight"]
    cell = driver.find_element(By.XPATH, "//table[@id='fight-table']//tr[td/a[@href='#f%d']]/td[2]"
                               % number)
    driver.execute_script("arguments[0].scrollIntoView({block:'center'});", cell)
    cell.click()
    check(driver.execute_script("return document.getElementById('f%d').open;" % number),
          "a click on a row opens its fight")

    # Copy: the summary line on the clipboard, or in the copy target.
    button = driver.find_element(By.CSS_SELECTOR, "#f%d button[data-copy]" % number)
    driver.execute_script("arguments[0].scrollIntoView({block:'center'});", button)
    button.click()
    copied = driver.execute_script("return document.getElementById('copy-target').value;")
    check(copied == summaries[1], "복사 copies the party-chat line: %r" % copied)

    # Charts: a line per combatant with damage, the same as the script draws.
    charts = check_charts_equal_model(driver, "page")
    check(len(charts) == len(fights), "a chart per fight in a short night")
    by_number = {f["fight"]: f for f in fights}
    for n, lines, same in charts:
        with_damage = sum(1 for d in by_number[n]["damage"] if d)
        check(lines == with_damage, "fight %d: %d lines, %d combatants" % (n, lines, with_damage))
        check(same, "fight %d: the script draws the writer's chart" % n)

    # Hostile names: text on the page, no element added, nothing run.
    for target in HOSTILE:
        cells = driver.execute_script(
            "return Array.from(document.querySelectorAll('#fight-table td:nth-child(2)'))"
            ".map(c=>c.textContent);")
        check(target in cells, "%r shows as text" % target)
    counts = driver.execute_script("""return {
        img: document.querySelectorAll('img').length,
        script: document.querySelectorAll('script').length,
        onload: document.querySelectorAll('[onload],[onerror]').length,
        svg: document.querySelectorAll('svg').length,
        alerts: window.__alerts};""")
    check(counts["img"] == 0 and counts["onload"] == 0, "no injected element: %r" % counts)
    check(counts["script"] == 2, "the page's two scripts only: %r" % counts)
    check(counts["svg"] == len(fights) + 1, "the night's chart and a chart per fight: %r" % counts)
    check(counts["alerts"] == 0, "no script of a name ran")
    # The data reads back as `fights` gives it.
    data, read = read_data(driver)
    check(data["format"] == "fights --timeline" and data["fights"] == len(fights),
          "the data says what it is: %r" % {k: v for k, v in data.items() if k != "data"})
    for fight in read:
        del fight["timeline"]
    check(read == fights, "the embedded data equals `fights`")

    if screenshot:
        driver.execute_script("document.getElementById('f%d').open=true;window.scrollTo(0,0);"
                              % fights[1]["fight"])
        driver.set_window_size(1000, 1400)
        driver.save_screenshot(screenshot)


def script_sections(driver):
    """For each whole section of the page, whether the script builds the
    same from the data as the writer wrote: the combatants, the chart, the
    party-chat line. The page is fresh: nothing in it was clicked."""
    return driver.execute_script("""
      return (async()=>{
        const out=[];
        const sections=Array.from(document.querySelectorAll('#each details'));
        const html=nodes=>Array.from(nodes,n=>n.outerHTML===undefined?n.textContent:n.outerHTML).join('');
        for(let i=0;i<sections.length;i++){
          const d=sections[i];
          if(d.classList.contains('packed'))continue;
          const t=document.createElement('template');
          t.innerHTML=await window.tallowickSectionHtml(i);
          out.push([d.id,html(Array.from(d.childNodes).slice(1))===html(t.content.childNodes)]);
        }
        return out;})();""")


def check_edges(driver, edges):
    all_lines = []
    for page, summaries in edges:
        load(driver, page)
        built = script_sections(driver)
        check(len(built) == len(summaries), "edges: every section whole (%d)" % len(built))
        for section, same in built:
            check(same, "edges, %s: the script builds the writer's section" % section)
        lines = driver.execute_script(
            "return Array.from(document.querySelectorAll('#each .say output'),o=>o.textContent);")
        check(lines == summaries, "edges: the party-chat lines are `fights --summary`'s: %r" % lines)
        all_lines += lines
    lines = all_lines
    check(any("--:--" in line for line in lines) and any("…" in line for line in lines)
          and any("만" in line for line in lines) and any("억" in line for line in lines)
          and any(" | 외 " in line for line in lines),
          "edges: the lines cover no times, a cut target, 만, 억 and 외 N명: %r" % lines)


def check_long_night(driver, By, page, fights):
    load(driver, page)
    built = script_sections(driver)
    check(len(built) > 0, "long night: the first sections are whole")
    for section, same in built:
        check(same, "long night, %s: the script builds the writer's section" % section)
    rows = driver.find_elements(By.CSS_SELECTOR, "#fight-table tbody tr")
    check(len(rows) == len(fights), "long night: a row per fight")
    packed = driver.execute_script("return document.querySelectorAll('#each details.packed').length;")
    check(0 < packed < len(fights), "long night: the later sections are packed (%d)" % packed)
    for n, lines, same in check_charts_equal_model(driver, "long"):
        check(same, "long night, fight %d: the script draws the writer's chart" % n)
    # The packed fights open whole: the markup names last, then the night's last.
    for fight in fights[-len(HOSTILE) - 2:]:
        driver.execute_script("document.getElementById('f%d').open=true;" % fight["fight"])
        ready = driver.execute_script("""return new Promise(done=>{
            const d=document.getElementById('f%d');const start=Date.now();
            const whole=()=>!d.classList.contains('packed');
            (function wait(){if(whole()||Date.now()-start>10000)done(whole());
                             else setTimeout(wait,20);})();});""" % fight["fight"])
        check(ready, "long night: packed fight %d opens" % fight["fight"])
        check_combatants(driver, fight, "long night")
        lines = driver.execute_script(
            "return document.querySelectorAll('#f%d svg.chart polyline').length;" % fight["fight"])
        with_damage = sum(1 for d in fight["damage"] if d)
        check(lines == with_damage, "long night: fight %d's chart drawn on opening, %d lines"
              % (fight["fight"], lines))
        summary = driver.execute_script(
            "return document.querySelector('#f%d .say output').textContent;" % fight["fight"])
        check(summary.startswith("전투 #%d " % fight["fight"]),
              "long night: fight %d's party-chat line %r" % (fight["fight"], summary))
    counts = driver.execute_script("""return {
        img: document.querySelectorAll('img').length,
        script: document.querySelectorAll('script').length,
        onload: document.querySelectorAll('[onload],[onerror]').length,
        alerts: window.__alerts};""")
    check(counts == {"img": 0, "script": 2, "onload": 0, "alerts": 0},
          "long night: unpacked names add no element and run nothing: %r" % counts)
    outputs = driver.execute_script(
        "return Array.from(document.querySelectorAll('#each details[open] .say output'),"
        "o=>o.textContent).join('\\n');")
    check("<img src=x" in outputs, "long night: a markup name shows as text in its line")


def check_without_script(driver, By, page, fights):
    driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": True})
    driver.get("file://" + page)
    rows = driver.find_elements(By.CSS_SELECTOR, "#fight-table tbody tr")
    check(len(rows) == len(fights), "without the script: the fight table")
    charts = driver.find_elements(By.CSS_SELECTOR, "#each svg.chart")
    check(len(charts) == len(fights), "without the script: a chart per fight")
    night = driver.find_elements(By.CSS_SELECTOR, "svg.night rect")
    timed = sum(1 for f in fights if f["start"])
    check(len(night) == timed, "without the script: a bar per fight in the night's chart")
    totals = driver.find_elements(By.CSS_SELECTOR, "#totals tbody tr")
    check(len(totals) > 0, "without the script: the night's totals")
    driver.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": False})


if __name__ == "__main__":
    sys.exit(main())
