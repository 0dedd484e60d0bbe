#!/usr/bin/python3
"""Headless chromium's time to load and lay out a report page: the
navigation's load event end (from its start), then one forced layout of the
whole page, median of three loads in one browser.

usage: report_load_time.py PAGE.html
"""
import os
import shutil
import statistics
import sys
import tempfile


def main():
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
    except ImportError:
        print("report_load_time: python3-selenium is missing, skipped")
        return 0
    chromium = shutil.which("chromium")
    driver_path = shutil.which("chromedriver")
    if not chromium or not driver_path:
        print("report_load_time: chromium or chromedriver is missing, skipped")
        return 0
    page = os.path.abspath(sys.argv[1])
    profile = tempfile.mkdtemp(prefix="tallowick-load-")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                 "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + profile, "--window-size=1200,900"):
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service(driver_path), options=options)
    driver.set_page_load_timeout(300)
    loads, layouts = [], []
    try:
        for _ in range(3):
            driver.get("about:blank")
            driver.get("file://" + page)
            loads.append(driver.execute_script(
                "const n=performance.getEntriesByType('navigation')[0];return n.loadEventEnd-n.startTime;"))
            layouts.append(driver.execute_script(
                "const t=performance.now();document.body.style.width='99%';"
                "document.documentElement.scrollHeight;document.body.style.width='';"
                "document.documentElement.scrollHeight;return performance.now()-t;"))
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)
    print("chromium load (to the load event) %.0f ms, a full layout after it %.0f ms "
          "(medians of 3; %d bytes)" % (statistics.median(loads), statistics.median(layouts),
                                        os.path.getsize(page)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
