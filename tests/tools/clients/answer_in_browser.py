#!/usr/bin/python3
"""Answers the questionnaire page in headless Chromium as a client would.

usage: answer_in_browser.py PAGE.html ANSWERS SCREENSHOT.png

SCREENSHOT.png receives the page at question 5, on a screen 360 pixels wide.
ANSWERS is the comma-separated answer numbers (1-4) to end with. The first
half of the questions is answered by clicks, the rest by the keyboard alone
(Tab, arrows, Enter); question 3 is first answered otherwise and then changed
by going back. Prints the answer code on the first line and, on the second,
every URL the browser asked for that is not the page itself. Exit status 0
when the page behaved; any failure raises.
"""
import json
import os
import shutil
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support import expected_conditions as ready
from selenium.webdriver.support.ui import WebDriverWait


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + profile):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to start as root without it
    # A phone's screen: 360 CSS pixels wide.
    options.add_experimental_option("mobileEmulation", {"deviceMetrics": {"width": 360, "height": 740, "pixelRatio": 1}})
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    return webdriver.Chrome(service=Service(driver), options=options)


def main():
    page, answers, screenshot = sys.argv[1], [int(a) for a in sys.argv[2].split(",")], sys.argv[3]
    profile = tempfile.mkdtemp(prefix="pimo-browser-")
    b = browser(profile)
    try:
        url = "file://" + os.path.abspath(page)
        b.get(url)
        wait = WebDriverWait(b, 60)
        wait.until(ready.visibility_of_element_located((By.ID, "first")))
        b.find_element(By.ID, "first").send_keys("ann-marie")  # the hyphen is left out, as the form does
        b.find_element(By.ID, "last").send_keys("Lee")
        b.find_element(By.CSS_SELECTOR, "input[name=sex][value=F]").click()
        b.find_element(By.CSS_SELECTOR, "#person button[type=submit]").click()
        wait.until(ready.visibility_of_element_located((By.ID, "question")))
        count = len(answers)
        progress = b.find_element(By.ID, "progress")

        def at_question(n):
            wait.until(lambda d: progress.text == "Question %d of %d" % (n, count))

        def by_click(n, answer):
            at_question(n)
            b.find_elements(By.CSS_SELECTOR, "#answers button")[answer - 1].click()

        def by_keys(n, answer):
            at_question(n)
            # The heading has the focus: Tab reaches the first answer, Down the others.
            focused = b.switch_to.active_element
            focused.send_keys(Keys.TAB)
            for _ in range(answer - 1):
                b.switch_to.active_element.send_keys(Keys.ARROW_DOWN)
            b.switch_to.active_element.send_keys(Keys.ENTER)

        half = count // 2
        for n in range(1, count + 1):
            answer = answers[n - 1]
            if n == 5:
                at_question(5)
                b.save_screenshot(screenshot)
            if n == 3:
                by_click(3, answer % 4 + 1)  # a first choice the client then changes
                at_question(4)
                b.find_element(By.ID, "back").click()
                at_question(3)
                pressed = [e.get_attribute("aria-pressed") for e in b.find_elements(By.CSS_SELECTOR, "#answers button")]
                assert pressed.index("true") == answer % 4, pressed
            (by_click if n <= half else by_keys)(n, answer)
        wait.until(ready.visibility_of_element_located((By.ID, "done")))
        code = b.find_element(By.ID, "code").text
        prompt_seen = b.execute_script("return document.body.innerText")
        assert "$F1" not in prompt_seen
        mail = b.find_element(By.ID, "mail").get_attribute("href")
        assert code in mail.replace("%2D", "-"), mail

        requests = []
        for entry in b.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message.get("method") != "Network.requestWillBeSent":
                continue
            params = message["params"]
            requested = params["request"]["url"]
            # The browser's own start page asks for its resources before the page is opened.
            if params.get("documentURL") == url and requested != url:
                requests.append(requested)
        print(code)
        print(" ".join(requests))
    finally:
        b.quit()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    main()
