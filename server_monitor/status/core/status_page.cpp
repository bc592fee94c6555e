#include "server_monitor/status/core/status_page.h"

namespace av {

namespace {

constexpr std::string_view kPage = R"html(<!DOCTYPE html>
<html lang="ja">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>AVIORA Server Monitor</title>
<style>
body { font-family: "IPAGothic", "IPAPGothic", "Noto Sans CJK JP", "Hiragino Sans", "Meiryo",
       sans-serif; margin: 0; background: #f4f4f4; color: #222; }
header { background: #2b4a6f; color: #fff; padding: 8px 12px; }
header h1 { font-size: 16px; margin: 0; display: inline; }
#caption { margin-left: 12px; font-family: monospace; white-space: pre; }
#state { float: right; font-size: 13px; }
main { padding: 8px 12px; display: grid; grid-template-columns: 1fr 1fr; gap: 12px; }
section { background: #fff; border: 1px solid #ccc; padding: 6px; overflow: auto; }
section.wide { grid-column: 1 / 3; }
h2 { font-size: 14px; margin: 2px 0 6px; }
table { border-collapse: collapse; width: 100%; font-size: 13px; }
th, td { border-bottom: 1px solid #e2e2e2; padding: 2px 6px; text-align: left;
         white-space: nowrap; }
th { background: #eef1f5; }
ul { list-style: none; margin: 0; padding: 0; font-size: 13px; }
li { border-bottom: 1px solid #eee; padding: 2px 0; }
#login { display: none; padding: 12px; }
.down { color: #b00; font-weight: bold; }
#historyChart { width: 100%; height: auto; display: block; }
#historyChart .grid { stroke: #e2e2e2; stroke-width: 1; }
#historyChart .axis { stroke: #888; stroke-width: 1; }
#historyChart .area { fill: #cfdcec; stroke: none; }
#historyChart .line { fill: none; stroke: #2b4a6f; stroke-width: 1.5; }
#historyChart text { font-size: 11px; fill: #555; }
#historySummary { font-size: 13px; margin: 2px 0 0; }
#historyNote { font-size: 13px; color: #666; margin: 8px 0; }
</style>
</head>
<body>
<header><h1>AVIORA Server Monitor</h1><span id="caption"></span><span id="state">接続中…</span></header>
<form id="login">トークン <input id="token" type="password" autocomplete="current-password">
<button type="submit">ログイン</button></form>
<main>
<section class="wide"><h2>接続状況</h2>
<table><thead><tr><th>接続時間</th><th>ユーザー名</th><th>IPアドレス</th><th>ホスト名</th>
<th>ポート</th><th>状態</th><th>IFF</th><th>機体</th><th>収録パック</th></tr></thead>
<tbody id="players"></tbody></table></section>
<section class="wide"><h2>オンライン人数 (過去24時間)</h2>
<svg id="historyChart" viewBox="0 0 960 200" role="img" aria-label="オンライン人数 (過去24時間)"></svg>
<p id="historySummary"></p><p id="historyNote">読み込み中…</p></section>
<section><h2>ログ</h2>
<table><thead><tr><th>時刻</th><th>ユーザー名</th><th>IPアドレス</th><th>ポート</th><th>IFF</th>
<th>機体</th><th>収録パック</th><th>スタートポジション</th></tr></thead>
<tbody id="events"></tbody></table></section>
<section><h2>チャット</h2><ul id="chat"></ul></section>
</main>
<script>
"use strict";
const tokenKey = "avmoniStatusToken";
const el = (id) => document.getElementById(id);
// Every game text goes in as a text node, so a name like <script> shows as it is.
function cell(row, text) {
  const td = document.createElement("td");
  td.textContent = text === undefined ? "" : String(text);
  row.appendChild(td);
}
function fill(body, items, columns) {
  const rows = document.createDocumentFragment();
  for (const item of items) {
    const tr = document.createElement("tr");
    for (const column of columns) cell(tr, column(item));
    rows.appendChild(tr);
  }
  body.replaceChildren(rows);
}
function show(s) {
  el("caption").textContent = s.status;
  document.title = "AVIORA Server Monitor  " + s.status;
  const server = s.server.supervised ? (s.server.up ? "サーバー稼働中" : "サーバー停止") : "";
  el("state").textContent = (s.healthy ? "" : "異常 ") + server;
  el("state").className = s.healthy ? "" : "down";
  fill(el("players"), s.players, [p => p.connected, p => p.name, p => p.address, p => p.host,
       p => p.port, p => p.flying ? "FLYING" : "ON LINE", p => p.iff, p => p.aircraft,
       p => p.pack]);
  fill(el("events"), s.events.slice().reverse(), [e => e.clock, e => e.user, e => e.address,
       e => e.port, e => e.kind === "JOIN" ? e.iff : "",
       e => e.kind === "JOIN" ? e.aircraft : e.kind, e => e.pack, e => e.startPosition]);
  const chat = document.createDocumentFragment();
  for (const line of s.chat.slice().reverse()) {
    const li = document.createElement("li");
    li.textContent = line.clock + " " + line.text;
    chat.appendChild(li);
  }
  el("chat").replaceChildren(chat);
}
function connect() {
  const scheme = location.protocol === "https:" ? "wss://" : "ws://";
  const socket = new WebSocket(scheme + location.host + "/live");
  socket.onopen = () => {
    el("state").textContent = "";
    socket.send(localStorage.getItem(tokenKey) || "");
  };
  socket.onmessage = (message) => show(JSON.parse(message.data));
  socket.onclose = (closed) => {
    if (closed.code === 1008) {
      el("state").textContent = "トークンが必要です";
      el("login").style.display = "block";
      return;
    }
    el("state").textContent = "切断 (再接続します)";
    setTimeout(connect, 2000);
  };
}
// Players online over the last 24 hours: GET /history.json?per_minute=1 (one entry a minute,
// oldest first), asked for at load and once a minute, drawn as SVG by this script alone.
const svgNs = "http://www.w3.org/2000/svg";
const historyRefreshMs = 60000;
const historyMaxEntries = 1500; // a day of minutes, with room; anything older is not drawn
const daySeconds = 86400;
const plot = { left: 44, right: 950, top: 10, bottom: 176 };
function svgNode(parent, name, attributes, text) {
  const node = document.createElementNS(svgNs, name);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
  if (text !== undefined) node.textContent = text;
  parent.appendChild(node);
  return node;
}
function historyNote(text) {
  el("historyChart").replaceChildren();
  el("historyChart").style.display = "none";
  el("historySummary").textContent = "";
  el("historyNote").textContent = text;
  el("historyNote").style.display = "block";
}
// The entries as drawn, oldest first; null when the answer is not the history's form.
function historyMinutes(body) {
  if (!body || !Array.isArray(body.per_minute)) return null;
  const minutes = [];
  for (const m of body.per_minute.slice(-historyMaxEntries)) {
    if (!m || !Number.isFinite(m.t) || !Number.isFinite(m.players) || m.players < 0) return null;
    minutes.push({ t: m.t, players: m.players });
  }
  return minutes.sort((a, b) => a.t - b.t);
}
// The axis' top and step: 1, 2 or 5 times a power of ten, at most five steps.
function historyScale(most) {
  for (let power = 1; ; power *= 10) {
    for (const step of [power, 2 * power, 5 * power]) {
      if (Math.ceil(most / step) <= 5) return { step, top: Math.max(step, Math.ceil(most / step) * step) };
    }
  }
}
function clockText(seconds) {
  const d = new Date(seconds * 1000);
  return String(d.getHours()).padStart(2, "0") + ":" + String(d.getMinutes()).padStart(2, "0");
}
function drawHistory(minutes) {
  const chart = el("historyChart");
  chart.replaceChildren();
  const end = minutes[minutes.length - 1].t + 60; // the end of the current minute
  const start = end - daySeconds;
  const shown = minutes.filter((m) => m.t >= start);
  let peak = shown[0];
  for (const m of shown) if (m.players > peak.players) peak = m;
  const scale = historyScale(Math.max(1, peak.players));
  const x = (t) => (plot.left + (t - start) / daySeconds * (plot.right - plot.left)).toFixed(1);
  const y = (n) => (plot.bottom - n / scale.top * (plot.bottom - plot.top)).toFixed(1);
  svgNode(chart, "title", {}, "オンライン人数 (過去24時間)");
  for (let n = 0; n <= scale.top; n += scale.step) {
    svgNode(chart, "line", { class: n === 0 ? "axis" : "grid", x1: plot.left, x2: plot.right, y1: y(n), y2: y(n) });
    svgNode(chart, "text", { x: plot.left - 6, y: Number(y(n)) + 4, "text-anchor": "end", class: "yLabel" }, String(n));
  }
  // A mark every three hours of local time.
  for (let t = Math.ceil(start / 60) * 60; t <= end; t += 60) {
    const d = new Date(t * 1000);
    if (d.getMinutes() !== 0 || d.getHours() % 3 !== 0) continue;
    svgNode(chart, "line", { class: "grid", x1: x(t), x2: x(t), y1: plot.top, y2: plot.bottom });
    svgNode(chart, "text", { x: x(t), y: plot.bottom + 16, "text-anchor": "middle", class: "xLabel" }, clockText(t));
  }
  // Each minute is a step at its count; a minute missing from the answer breaks the line.
  const runs = []; // each unbroken run: its path and its first minute
  let previous = null;
  for (const m of shown) {
    if (previous === null || m.t !== previous.t + 60) {
      if (previous !== null) runs[runs.length - 1].d += " H" + x(previous.t + 60);
      runs.push({ d: "M" + x(m.t) + " " + y(m.players), first: m.t });
    } else if (m.players !== previous.players) {
      runs[runs.length - 1].d += " H" + x(m.t) + " V" + y(m.players);
    }
    previous = m;
  }
  runs[runs.length - 1].d += " H" + x(previous.t + 60);
  const line = runs.map((r) => r.d).join(" ");
  // The area under it: each run closed along the axis.
  const area = runs.map((r) => r.d + " V" + y(0) + " H" + x(r.first) + " Z").join(" ");
  svgNode(chart, "path", { class: "area", d: area });
  svgNode(chart, "path", { class: "line", d: line });
  chart.style.display = "block";
  el("historyNote").style.display = "none";
  const now = minutes[minutes.length - 1];
  el("historySummary").textContent = "現在 " + now.players + " 人 / 最大 " + peak.players +
      " 人 (" + clockText(peak.t) + ")";
}
let historyLoading = false;
async function loadHistory() {
  if (historyLoading) return;
  historyLoading = true;
  try {
    const token = localStorage.getItem(tokenKey);
    const headers = token ? { Authorization: "Bearer " + token } : {};
    let answer;
    try {
      answer = await fetch("/history.json?per_minute=1", { headers, cache: "no-store" });
    } catch (e) {
      historyNote("人数の履歴を読めません (接続できません)");
      return;
    }
    if (answer.status === 503) return historyNote("人数の履歴はありません (history unavailable)");
    if (answer.status === 401) return historyNote("人数の履歴にはトークンが必要です");
    if (!answer.ok) return historyNote("人数の履歴を読めません (HTTP " + answer.status + ")");
    let minutes = null;
    try {
      minutes = historyMinutes(await answer.json());
    } catch (e) {
      minutes = null;
    }
    if (minutes === null) return historyNote("人数の履歴を読めません (形式が違います)");
    if (minutes.length === 0) return historyNote("人数の履歴はまだありません");
    drawHistory(minutes);
  } finally {
    historyLoading = false;
  }
}
el("login").addEventListener("submit", (event) => {
  event.preventDefault();
  localStorage.setItem(tokenKey, el("token").value);
  el("login").style.display = "none";
  connect();
  loadHistory();
});
connect();
loadHistory();
setInterval(loadHistory, historyRefreshMs);
</script>
</body>
</html>
)html";

} // namespace

std::string_view statusPageHtml() {
    return kPage;
}

} // namespace av
