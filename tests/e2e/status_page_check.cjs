// The live page of Avmoni's status server in a real browser (Debian's chromium, driven by
// playwright-core): it loads once, says READY, and then must show a bot's JOIN within 1 s of
// the moment the JSON status has it, without a reload; game text shows as text (a player named
// <script> is a name, not markup) and Shift-JIS chat shows as Japanese. Ends with a screenshot.
//
// The chart of players over the day is drawn from GET /history.json?per_minute=1, which the
// browser's request routing answers here with fixtures (a day, a day with a gap, 503, an answer
// not in the history's form, a refresh after a minute, the token sent along), whatever the
// status server itself answers there; SHOT_OF_CHART gets the chart of the day.
//
//   node status_page_check.cjs URL READY_FILE SCREENSHOT_FILE SHOT_OF_CHART
// PLAYWRIGHT_CORE names the playwright-core module folder.
"use strict";
const fs = require("fs");
const { chromium } = require(process.env.PLAYWRIGHT_CORE);

const [url, readyFile, screenshotFile, chartShotFile] = process.argv.slice(2);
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

// A day of minutes ending with the current one: 0 players at first, one more every 100
// minutes up to 13 (from minute 1300), then 2 for the last 40 minutes.
const lastMinute = Math.floor(Date.now() / 60000) * 60 - 60;
function dayOfMinutes(players) {
  const minutes = [];
  for (let i = 0; i < 1440; ++i) minutes.push({ t: lastMinute - (1439 - i) * 60, players: players(i) });
  return minutes;
}
const day = dayOfMinutes((i) => (i < 1400 ? Math.floor(i / 100) : 2));
const json = (body) => ({ status: 200, contentType: "application/json", body: JSON.stringify(body) });
function clockText(seconds) {
  const d = new Date(seconds * 1000);
  return String(d.getHours()).padStart(2, "0") + ":" + String(d.getMinutes()).padStart(2, "0");
}

// What the page shows of the history once it has drawn or given its note.
async function historyShown(page) {
  await page.waitForFunction(() => document.getElementById("historyNote").textContent !== "読み込み中…" ||
                             document.getElementById("historyChart").childElementCount > 0,
                             null, { timeout: 15000 });
  return page.evaluate(() => {
    const chart = document.getElementById("historyChart");
    const line = chart.querySelector("path.line");
    return {
      chartShown: getComputedStyle(chart).display !== "none",
      note: getComputedStyle(document.getElementById("historyNote")).display !== "none"
        ? document.getElementById("historyNote").textContent : null,
      summary: document.getElementById("historySummary").textContent,
      line: line ? line.getAttribute("d") : null,
      yLabels: Array.from(chart.querySelectorAll("text.yLabel")).map((t) => t.textContent),
      xLabels: Array.from(chart.querySelectorAll("text.xLabel")).map((t) => t.textContent),
    };
  });
}

// A fresh page whose history requests get `answers` in turn (the last one again after that).
async function pageWithHistory(browser, answers, setUp) {
  const page = await browser.newPage({ viewport: { width: 1100, height: 700 } });
  const requests = [];
  await page.route("**/history.json*", (route) => {
    requests.push({ url: route.request().url(), authorization: route.request().headers()["authorization"] });
    route.fulfill(answers[Math.min(requests.length - 1, answers.length - 1)]);
  });
  if (setUp) await setUp(page);
  await page.goto(url);
  return { page, requests };
}

function expect(what, actual, expected) {
  const a = JSON.stringify(actual);
  const e = JSON.stringify(expected);
  if (a !== e) fail(what + ": " + a + ", expected " + e);
}

async function checkHistory(browser) {
  // A whole day: the step line runs from the left edge to the right one without a break, its
  // highest step at 13 on an axis of 0 to 15 in fives.
  {
    const { page, requests } = await pageWithHistory(browser, [json({ per_minute: day })]);
    const shown = await historyShown(page);
    expect("the day's chart shows", shown.chartShown, true);
    expect("the day's note", shown.note, null);
    expect("the day's y labels", shown.yLabels, ["0", "5", "10", "15"]);
    expect("the day's summary", shown.summary,
           "現在 2 人 / 最大 13 人 (" + clockText(day[1300].t) + ")");
    const d = shown.line || "";
    expect("one run", (d.match(/M/g) || []).length, 1);
    expect("a step for each change", (d.match(/V/g) || []).length, 14);
    expect("from the left edge", d.startsWith("M44.0 176.0"), true);
    expect("to the right edge", d.endsWith("H950.0"), true);
    const ys = Array.from(d.matchAll(/V([0-9.]+)/g)).map((m) => Number(m[1]));
    expect("the highest step", Math.min(...ys), Number((176 - 13 / 15 * 166).toFixed(1)));
    expect("marks every three hours", shown.xLabels.length >= 8 && shown.xLabels.every((l) =>
      /^[0-2][0-9]:00$/.test(l) && Number(l.slice(0, 2)) % 3 === 0), true);
    expect("asked with per_minute=1", requests.map((r) => new URL(r.url).pathname + new URL(r.url).search),
           ["/history.json?per_minute=1"]);
    if (chartShotFile) await page.locator("section:has(#historyChart)").screenshot({ path: chartShotFile });
    await page.close();
  }
  // Half an hour missing from the answer breaks the line there.
  {
    const gap = day.filter((m, i) => i < 700 || i >= 730);
    const { page } = await pageWithHistory(browser, [json({ per_minute: gap })]);
    const shown = await historyShown(page);
    expect("two runs around the gap", ((shown.line || "").match(/M/g) || []).length, 2);
    await page.close();
  }
  // No history at the server, and answers the page cannot read: a short note, no chart.
  const notes = [
    [{ status: 503, contentType: "application/json", body: '{"error":"history unavailable"}' },
     "人数の履歴はありません (history unavailable)"],
    [{ status: 200, contentType: "application/json", body: "not json" }, "人数の履歴を読めません (形式が違います)"],
    [json({ per_minute: [{ t: "x", players: 1 }] }), "人数の履歴を読めません (形式が違います)"],
    [json({ per_minute: [] }), "人数の履歴はまだありません"],
    [{ status: 404, contentType: "text/plain", body: "not found\n" }, "人数の履歴を読めません (HTTP 404)"],
  ];
  for (const [answer, note] of notes) {
    const { page } = await pageWithHistory(browser, [answer]);
    const shown = await historyShown(page);
    expect("note for " + answer.status + " " + answer.body.slice(0, 30), [shown.note, shown.chartShown, shown.line],
           [note, false, null]);
    await page.close();
  }
  // Once a minute the page asks again and draws what it gets; the stored token goes along.
  {
    const later = day.slice(1).concat([{ t: lastMinute + 60, players: 20 }]);
    const { page, requests } = await pageWithHistory(browser, [json({ per_minute: day }), json({ per_minute: later })],
      async (p) => {
        await p.clock.install();
        await p.addInitScript(() => localStorage.setItem("avmoniStatusToken", "tok"));
      });
    await historyShown(page);
    await page.clock.fastForward(61000);
    await page.waitForFunction(() => document.getElementById("historySummary").textContent.startsWith("現在 20 人"),
                               null, { timeout: 15000 }).catch(() => fail("the chart was not drawn again"));
    const shown = await historyShown(page);
    expect("the refreshed axis", shown.yLabels, ["0", "5", "10", "15", "20"]);
    expect("the token with every request", requests.map((r) => r.authorization), ["Bearer tok", "Bearer tok"]);
    await page.close();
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
    await page.route("**/history.json*", (route) => route.fulfill(json({ per_minute: day })));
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
    await checkHistory(browser);
  } finally {
    await browser.close();
  }
})().catch((e) => fail(String(e && e.stack || e)));
