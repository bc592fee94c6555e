// The live page of Avmoni's status server in a real browser (Debian's chromium, driven by
// playwright-core): it loads once, says READY, and then must show a bot's JOIN within 1 s of
// the moment the JSON status has it, without a reload; game text shows as text (a player named
// <script> is a name, not markup) and Shift-JIS chat shows as Japanese. Ends with a screenshot.
//
//   node status_page_check.cjs URL READY_FILE SCREENSHOT_FILE
// PLAYWRIGHT_CORE names the playwright-core module folder.
"use strict";
const fs = require("fs");
const { chromium } = require(process.env.PLAYWRIGHT_CORE);

const [url, readyFile, screenshotFile] = process.argv.slice(2);
const user = "<script>";
const japanese = "こんにちは";
const limitMs = 30000;

function fail(message) {
  console.error("FAIL: " + message);
  process.exitCode = 1;
}

async function jsonHasJoin() {
  try {
    const answer = await fetch(url + "status.json");
    const status = await answer.json();
    return status.events.some((e) => e.kind === "JOIN" && e.user === user);
  } catch (e) {
    return false;
  }
}

(async () => {
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--no-sandbox", "--disable-gpu"],
  });
  try {
    const page = await browser.newPage({ viewport: { width: 1100, height: 700 } });
    const pageErrors = [];
    page.on("pageerror", (e) => pageErrors.push(String(e)));
    await page.goto(url);
    await page.waitForFunction(() => document.getElementById("caption").textContent.includes("FLYING"),
                               null, { timeout: 15000 });
    // A reload would lose this mark.
    await page.evaluate(() => { window.loadedOnce = true; });
    fs.writeFileSync(readyFile, "READY\n");

    let jsonAt = null;
    let pageAt = null;
    const start = Date.now();
    while ((jsonAt === null || pageAt === null) && Date.now() - start < limitMs) {
      const now = Date.now();
      if (jsonAt === null && (await jsonHasJoin())) jsonAt = now;
      if (pageAt === null) {
        const shown = await page.evaluate((name) =>
          Array.from(document.querySelectorAll("#events tr")).some((row) =>
            row.cells[1].textContent === name && row.cells[5].textContent === "F-15C"), user);
        if (shown) pageAt = Date.now();
      }
      await new Promise((r) => setTimeout(r, 50));
    }
    if (jsonAt === null) fail("the JSON status never had the JOIN");
    if (pageAt === null) fail("the page never showed the JOIN");
    const lag = jsonAt !== null && pageAt !== null ? pageAt - jsonAt : null;
    if (lag !== null && lag > 1000) fail("the page showed the JOIN " + lag + " ms after the JSON had it");

    await page.waitForFunction((text) => document.getElementById("chat").textContent.includes(text),
                               japanese, { timeout: 15000 }).catch(() => fail("no Japanese chat line"));
    const checks = await page.evaluate((name) => ({
      reloaded: window.loadedOnce !== true,
      scripts: document.querySelectorAll("script").length,
      playerShown: Array.from(document.querySelectorAll("#players td")).some((td) => td.textContent === name),
    }), user);
    if (checks.reloaded) fail("the page was reloaded");
    if (checks.scripts !== 1) fail("game text became markup: " + checks.scripts + " scripts");
    if (!checks.playerShown) fail("the player <script> is not shown as text");
    if (pageErrors.length > 0) fail("page errors: " + pageErrors.join("; "));
    await page.screenshot({ path: screenshotFile, fullPage: true });
    console.log(JSON.stringify({ joinLagMs: lag, checks }));
  } finally {
    await browser.close();
  }
})().catch((e) => fail(String(e && e.stack || e)));
