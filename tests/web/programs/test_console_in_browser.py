"""The console as an operator uses it, in headless Chromium: sign in, search a player, grant
修为, approve a sect's new name, change a bound; the data folder's files hold each change
afterwards. A sect description that is markup shows as text and runs nothing. Every page is
photographed at a phone's and a desktop's width (kept, not compared)."""

import os
import shutil
import signal
import sys
import tempfile

from console_process import TOKEN, make_folder, start_console, value

SKIP = 77
HOSTILE = '<script>window.hacked=1</script>"><img src=x onerror="window.hacked=2">'
PAGES = ["/", "/players", "/players/1", "/rankings", "/sects", "/settings", "/backups"]
WIDTHS = {"phone": (390, 844), "desktop": (1280, 900)}


def skip(why):
    print("SKIPPED: " + why)
    sys.exit(SKIP)


try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
    from selenium.webdriver.support import expected_conditions
except ImportError:
    skip("python3-selenium is not installed")

CHROMIUM = shutil.which("chromium")
DRIVER = shutil.which("chromedriver")
if not CHROMIUM or not DRIVER:
    skip("chromium or chromium-driver is not installed (apt-get install chromium chromium-driver)")


def browser():
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--no-first-run", "--lang=zh-CN"):
        options.add_argument(argument)
    return webdriver.Chrome(service=Service(DRIVER), options=options)


def accept_confirmation(driver):
    WebDriverWait(driver, 5).until(expected_conditions.alert_is_present())
    driver.switch_to.alert.accept()


def main():
    root = tempfile.mkdtemp(prefix="console-browser-")
    artefacts = os.environ.get("YX_ARTEFACTS", os.path.join(root, "artefacts"))
    os.makedirs(artefacts, exist_ok=True)
    data = make_folder(root, HOSTILE)
    process, base = start_console(data, os.path.join(root, "config"))
    driver = None
    try:
        driver = browser()
        wait = WebDriverWait(driver, 10)

        driver.get(base + "/")
        assert driver.current_url.endswith("/login"), driver.current_url
        driver.find_element(By.ID, "token").send_keys(TOKEN)
        driver.find_element(By.CSS_SELECTOR, "form[action='/login'] button").click()
        wait.until(lambda d: "概览" in d.title)

        # Search as you type: the results follow the box without a submit.
        driver.get(base + "/players")
        driver.find_element(By.ID, "q").send_keys("two")
        wait.until(lambda d: "openid-one" not in d.find_element(By.ID, "results").text)
        assert "openid-two" in driver.find_element(By.ID, "results").text
        driver.find_element(By.LINK_TEXT, "2").click()
        wait.until(lambda d: "玩家 2" in d.title)

        driver.find_element(By.ID, "grant-cultivation").send_keys("123")
        driver.find_element(By.CSS_SELECTOR, "form[action='/players/2/grant'] button").click()
        accept_confirmation(driver)
        wait.until(lambda d: "增加了123点修为" in d.page_source)

        driver.get(base + "/sects")
        assert driver.execute_script("return window.hacked === undefined")
        description = driver.find_element(By.XPATH, "//td[strong='修仙宗门']").text
        assert HOSTILE in description, description
        assert not driver.find_elements(By.CSS_SELECTOR, "main img")
        driver.find_element(By.CSS_SELECTOR, "form[action='/sects/approve'] button").click()
        accept_confirmation(driver)
        wait.until(lambda d: "宗门名称审核通过" in d.page_source)

        driver.get(base + "/settings")
        bound = driver.find_element(By.ID, "setting-bound0")
        bound.clear()
        bound.send_keys("3000")
        bound.find_element(By.XPATH, "./ancestor::form//button").click()
        wait.until(lambda d: "设置成功" in d.page_source)

        for name, (width, height) in WIDTHS.items():
            driver.set_window_size(width, height)
            for page in PAGES:
                driver.get(base + page)
                label = page.strip("/").replace("/", "-") or "overview"
                driver.save_screenshot(os.path.join(artefacts, "%s-%s.png" % (label, name)))
    finally:
        if driver is not None:
            driver.quit()
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=20)

    assert value(data, "玩家修为.ini", "修为", "2") == "173"
    assert value(data, "修仙宗门/宗门信息.ini", "1", "宗门名称") == "青云门"
    assert value(data, "修仙宗门/宗门各项审核.ini", "1", "宗门名称") == "已审核"
    assert value(data, "修仙设置/获得修为.ini", "获得修为", "下限") == "3000"
    grants = open(os.path.join(root, "config", "yunxiu-admin", "grants.log"), encoding="utf-8").read()
    assert "玩家ID 2\t修为 123" in grants, grants
    shutil.rmtree(root)
    print("screenshots in " + artefacts)


main()
