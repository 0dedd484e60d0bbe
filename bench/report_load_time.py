#!/usr/bin/python3
"""Headless chromium's time to load and lay out a report page, from the
navigation's start: to the end of its load event, and to the end of a full
layout forced after it (whether chromium laid the page out before the load
event or leaves it for after), then that layout alone once more; medians of
three loads in one browser.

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
    loads, readies, layouts = [], [], []
    try:
        for _ in range(3):
            driver.get("about:blank")
            driver.get("file://" + page)
            loads.append(driver.execute_script(
                "const n=performance.getEntriesByType('navigation')[0];return n.loadEventEnd-n.startTime;"))
            readies.append(driver.execute_script(
                "document.documentElement.scrollHeight;return performance.now();"))
            layouts.append(driver.execute_script(
                "const t=performance.now();document.body.style.width='99%';"
                "document.documentElement.scrollHeight;document.body.style.width='';"
                "document.documentElement.scrollHeight;return performance.now()-t;"))
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)
    print("chromium load (to the load event) %.0f ms, laid out %.0f ms, a full layout again "
          "%.0f ms (medians of 3; %d bytes)" % (statistics.median(loads), statistics.median(readies),
                                                statistics.median(layouts), os.path.getsize(page)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
