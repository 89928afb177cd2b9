// See bench/web-phone. A slow 4G phone, simulated through Chromium's DevTools protocol: 150 ms
// round trip, 1.5 Mbit/s down, 750 kbit/s up, the CPU slowed 4x. The page is served the way a
// host that keeps the pre-compressed copies serves it (brotli where the browser takes it, else
// gzip), so the bytes on the wire are the compressed ones.
const fs = require("node:fs");
const http = require("node:http");
const path = require("node:path");
const { launch, PHONE } = require("../tests/browser/browser");

const RTT_MS = 150;
const DOWN_BITS = 1.5e6;
const UP_BITS = 0.75e6;
const CPU_SLOWDOWN = 4;
const GOAL_OVER_BYTES_MS = 1500;

const TYPES = { ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream", ".webmanifest": "application/manifest+json", ".png": "image/png" };

function serve(root, sent) {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    let file = path.normalize(path.join(base, decodeURIComponent(url.pathname)));
    if (url.pathname.endsWith("/")) file = path.join(file, "index.html");
    if (!file.startsWith(base + path.sep) || !fs.existsSync(file)) {
      res.writeHead(404, { "Content-Type": "text/plain" });
      res.end("not found");
      return;
    }
    const accepts = req.headers["accept-encoding"] || "";
    let body = fs.readFileSync(file), encoding = null;
    if (/\bbr\b/.test(accepts) && fs.existsSync(file + ".br")) [body, encoding] = [fs.readFileSync(file + ".br"), "br"];
    else if (/\bgzip\b/.test(accepts) && fs.existsSync(file + ".gz")) [body, encoding] = [fs.readFileSync(file + ".gz"), "gzip"];
    const headers = { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream", "Content-Length": body.length,
                      "Cache-Control": "no-cache" };
    if (encoding) headers["Content-Encoding"] = encoding;
    sent.push({ path: url.pathname, bytes: body.length, encoding, at: Date.now() });
    res.writeHead(200, headers);
    res.end(body);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () =>
    resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => server.close(r)) })));
}

async function once(browser, url, sent) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  // The main thread's long tasks (50 ms and more), summed over the load.
  await page.addInitScript(() => {
    window.smithyLongTasks = 0;
    try {
      new PerformanceObserver((list) => list.getEntries().forEach((e) => { window.smithyLongTasks += e.duration; }))
        .observe({ type: "longtask", buffered: true });
    } catch (e) { /* no long task timing here */ }
  });
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
  await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: RTT_MS, downloadThroughput: DOWN_BITS / 8,
                                                        uploadThroughput: UP_BITS / 8 });
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: CPU_SLOWDOWN });
  sent.length = 0;
  await page.goto(url + "index.html", { timeout: 120000 });
  await page.waitForFunction(() => window.smithyFirstFrameMs > 0, null, { timeout: 120000, polling: 100 });
  const result = await page.evaluate(() => {
    const first = window.smithyFirstFrameMs;
    // What had arrived by the first frame, as the browser counts it (compressed bytes).
    const arrived = performance.getEntriesByType("navigation").concat(performance.getEntriesByType("resource"))
      .filter((e) => e.responseEnd <= first)
      .map((e) => ({ path: new URL(e.name).pathname, bytes: e.encodedBodySize }));
    return { first, marks: window.smithyMarks, blocked: window.smithyLongTasks, arrived };
  });
  result.bytes = result.arrived.reduce((a, s) => a + s.bytes, 0);
  result.files = result.arrived.map((s) => {
    const served = sent.find((x) => x.path === s.path);
    return `${s.path} ${(s.bytes / 1024).toFixed(0)} KB${served && served.encoding ? " " + served.encoding : ""}`;
  });
  await context.close();
  return result;
}

(async () => {
  const [out, runsArg] = process.argv.slice(2);
  const runs = Number(runsArg) || 3;
  const sent = [];
  const server = await serve(out, sent);
  const browser = await launch();
  const results = [];
  try {
    for (let i = 0; i < runs; ++i) results.push(await once(browser, server.url, sent));
  } finally {
    await browser.close();
    await server.close();
  }
  results.sort((a, b) => a.first - b.first);
  const m = results[Math.floor(results.length / 2)];
  // The bytes alone: every byte the first frame needed at the link's rate, plus one round trip
  // for the page and one for the files it then asks for together.
  const bytesMs = (m.bytes * 8 / DOWN_BITS) * 1000 + 2 * RTT_MS;
  console.log(`simulated phone: ${RTT_MS} ms round trip, ${DOWN_BITS / 1e6} Mbit/s down, CPU ${CPU_SLOWDOWN}x slower; median of ${runs} cold loads`);
  console.log("files before the first frame: " + m.files.join(", "));
  console.log(`bytes on the wire ${(m.bytes / 1024).toFixed(0)} KB: the bytes alone need ${bytesMs.toFixed(0)} ms`);
  console.log(`first frame ${m.first.toFixed(0)} ms (runs: ${results.map((r) => r.first.toFixed(0)).join(", ")}), ` +
              `main thread blocked by long tasks ${m.blocked.toFixed(0)} ms`);
  console.log("median run: " + Object.entries(m.marks).sort((a, b) => a[1] - b[1]).map(([k, v]) => `${k} ${v.toFixed(0)}`).join(", "));
  // What the main thread still did once the code was in: where the time over the bytes goes.
  const mk = m.marks || {};
  if (mk.compiled !== undefined && mk["first scene loaded"] !== undefined)
    console.log(`after the code compiled (${mk.compiled.toFixed(0)} ms): ${(mk["first scene loaded"] - mk.compiled).toFixed(0)} ms to the first scene loaded ` +
                `(the code's start, the data folder, the game's start-up), ${(m.first - mk["first scene loaded"]).toFixed(0)} ms to the first frame` +
                (mk["first pictures decoded"] !== undefined ? `; the pictures were decoded by ${mk["first pictures decoded"].toFixed(0)} ms` : ""));
  const over = m.first - bytesMs;
  console.log(`bench-result phone_first_frame_ms=${m.first.toFixed(0)} bytes_alone_ms=${bytesMs.toFixed(0)} over_bytes_ms=${over.toFixed(0)} ` +
              `(${over <= GOAL_OVER_BYTES_MS ? "within goal" : "OVER GOAL"}, goal ${GOAL_OVER_BYTES_MS})`);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
