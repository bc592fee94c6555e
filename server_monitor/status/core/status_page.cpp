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
el("login").addEventListener("submit", (event) => {
  event.preventDefault();
  localStorage.setItem(tokenKey, el("token").value);
  el("login").style.display = "none";
  connect();
});
connect();
</script>
</body>
</html>
)html";

} // namespace

std::string_view statusPageHtml() {
    return kPage;
}

} // namespace av
