// See bench/web-load. Compression is node's zlib: gzip level 9 and brotli quality 11 with the
// default window, the same encoders as `gzip -9` and `brotli`.
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const { serve } = require("../tests/browser/server");
const { launch, PHONE } = require("../tests/browser/browser");

const GOALS = { totalBrotli: 1000 * 1024, codeBrotli: 200 * 1024, firstFrameMs: 250 };

// Every file of the page, in its content-named folder or not; the pre-compressed copies beside
// them are what a host sends instead, not more to load.
function files(out, dir = "") {
  return fs.readdirSync(path.join(out, dir)).sort().flatMap((f) => {
    const rel = path.join(dir, f);
    if (fs.statSync(path.join(out, rel)).isDirectory()) return files(out, rel);
    return /\.(br|gz)$/.test(f) ? [] : [rel];
  });
}

function sizes(out) {
  const rows = files(out).map((f) => {
    const body = fs.readFileSync(path.join(out, f));
    return {
      file: f, raw: body.length,
      gzip: zlib.gzipSync(body, { level: 9 }).length,
      brotli: zlib.brotliCompressSync(body, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length } }).length,
    };
  });
  const sum = (list, k) => list.reduce((a, r) => a + r[k], 0);
  const code = rows.filter((r) => /(^|\/)smithy\.(js|wasm)$/.test(r.file));
  return { rows, total: { raw: sum(rows, "raw"), gzip: sum(rows, "gzip"), brotli: sum(rows, "brotli") },
           code: { raw: sum(code, "raw"), gzip: sum(code, "gzip"), brotli: sum(code, "brotli") } };
}

async function firstFrames(out, runs) {
  const server = await serve(out);
  const browser = await launch();
  const times = [];
  const marks = [];
  try {
    for (let i = 0; i < runs; ++i) {
      const context = await browser.newContext(PHONE);
      const page = await context.newPage();
      await page.goto(server.url + "index.html");
      await page.waitForFunction(() => window.smithyFirstFrameMs > 0, null, { timeout: 30000 });
      times.push(await page.evaluate(() => window.smithyFirstFrameMs));
      marks.push(await page.evaluate(() => Object.assign({}, window.smithyMarks || {},
        window.smithyFirstUploadMs !== undefined ? { "(picture uploads)": window.smithyFirstUploadMs } : {},
        window.smithyEarlyUploadMs !== undefined ? { "(early picture uploads)": window.smithyEarlyUploadMs } : {})));
      await context.close();
    }
  } finally {
    await browser.close();
    await server.close();
  }
  // The start-up's moments of the median run, for finding where the time goes.
  const order = times.map((t, i) => [t, i]).sort((a, b) => a[0] - b[0]);
  return { times: order.map(([t]) => t), marks: marks[order[Math.floor(order.length / 2)][1]] };
}

(async () => {
  const [out, runsArg] = process.argv.slice(2);
  const s = sizes(out);
  const kb = (n) => (n / 1024).toFixed(1).padStart(9);
  console.log("file                              raw KB  gzip-9 KB  brotli KB");
  for (const r of s.rows) console.log(`${r.file.padEnd(30)}${kb(r.raw)}  ${kb(r.gzip)}  ${kb(r.brotli)}`);
  console.log(`${"code (js + wasm)".padEnd(30)}${kb(s.code.raw)}  ${kb(s.code.gzip)}  ${kb(s.code.brotli)}`);
  console.log(`${"first load (all)".padEnd(30)}${kb(s.total.raw)}  ${kb(s.total.gzip)}  ${kb(s.total.brotli)}`);
  const { times: t, marks } = await firstFrames(out, Number(runsArg) || 7);
  const median = t[Math.floor(t.length / 2)];
  console.log(`first frame ms over ${t.length} cold loads: median ${median.toFixed(0)}, min ${t[0].toFixed(0)}, max ${t[t.length - 1].toFixed(0)}`);
  const uploads = marks["(picture uploads)"];
  const early = marks["(early picture uploads)"];
  delete marks["(picture uploads)"];
  delete marks["(early picture uploads)"];
  console.log("median run: " + Object.entries(marks).sort((a, b) => a[1] - b[1]).map(([k, v]) => `${k} ${v.toFixed(0)}`).join(", "));
  // Where the median run's time went, step by step on the main thread's way to the first frame.
  const steps = [["compiled", "download and compile of the code (streamed)"], ["main", "the code's start (the packed assets handed over)"],
                 ["data folder loaded", "the stored data folder (its database opened while the code came)"],
                 ["classes registered", "the engine and the game's classes registered"],
                 ["window opened", "the drawing context taken over, its shaders handed to the browser"],
                 ["first scene made", "the first scene: its file and the records it names (their JSON)"],
                 // Builds without the mark above: this step holds both.
                 ["first scene loaded", marks["first scene made"] === undefined ? "the first scene: its file and the records it names (their JSON)"
                                                                                : "the shaders' compile status waited for (the GPU process's queue)"],
                 ["first frame", "the first frame"]];
  let at = 0;
  const spent = [];
  for (const [mark, what] of steps) {
    if (marks[mark] === undefined) continue;
    spent.push([marks[mark] - at, what]);
    at = marks[mark];
  }
  for (const [ms, what] of spent) console.log(`  ${ms.toFixed(0).padStart(5)} ms  ${what}`);
  if (uploads !== undefined)
    console.log(`         of the first frame: ${uploads.toFixed(0)} ms putting the decoded pictures into their textures` +
                (marks["first pictures decoded"] !== undefined ? `; the browser had decoded them by ${marks["first pictures decoded"].toFixed(0)} ms, off the main thread` : ""));
  if (early !== undefined && early > 0)
    console.log(`         before the program asked for them: ${early.toFixed(0)} ms putting the first pictures into textures as they were decoded`);
  const assets = s.total.brotli - s.code.brotli;
  console.log(`assets (all but the code) ${(assets / 1024).toFixed(1)} KB brotli: with the code at its goal the total is ` +
              `${((assets + GOALS.codeBrotli) / 1024).toFixed(1)} KB (goal 1000)`);
  if (median > GOALS.firstFrameMs) {
    // What spends each step, from CDP profiles of a --profiling-funcs build (see the closing note
    // of this work): printed beside the step's time in the median run, largest first.
    const why = {
      "download and compile of the code (streamed)": "V8 compiling the wasm as it arrives (its size: bench/wasm-parts below)",
      "the code's start (the packed assets handed over)": "emscripten's runtime start, static constructors, the packed assets (smithy.data) copied into the program's memory once",
      "the stored data folder (its database opened while the code came)": "its records, read by the page while the code came, into the program's files in memory; or IndexedDB's late answer, with the first pictures put into textures meanwhile (WebGL texImage2D into SwiftShader)",
      "the engine and the game's classes registered": "the class tables",
      "the drawing context taken over, its shaders handed to the browser": "WebGL context set-up and the canvas",
      "the first scene: its file and the records it names (their JSON)": "nlohmann JSON parsing and field reading of the scene and the records it names (customers, characters, items, the menu music's recipe), file look-ups in the files in memory",
      "the shaders' compile status waited for (the GPU process's queue)": "glGetShaderiv waits for every command the GPU process holds: the shaders' compile and the first pictures' uploads ahead of it",
      "the first frame": "the menu's first update (its locale and preferences written) and drawing",
    };
    const after = marks.compiled !== undefined ? median - marks.compiled : undefined;
    console.log(`first frame over its goal by ${(median - GOALS.firstFrameMs).toFixed(0)} ms` +
                (after !== undefined ? `; ${marks.compiled.toFixed(0)} ms to the compiled code, then ${after.toFixed(0)} ms to the first frame (the main thread busy for nearly all of it):` : ":"));
    for (const [ms, what] of spent.slice().sort((a, b) => b[0] - a[0]))
      console.log(`  ${ms.toFixed(0).padStart(5)} ms  ${what}: ${why[what] || "(not profiled)"}`);
  }
  const verdict = (ok) => (ok ? "within goal" : "OVER GOAL");
  console.log(`bench-result web_code_brotli_kb=${(s.code.brotli / 1024).toFixed(1)} (${verdict(s.code.brotli <= GOALS.codeBrotli)}, goal 200)` +
              ` web_total_brotli_kb=${(s.total.brotli / 1024).toFixed(1)} (${verdict(s.total.brotli <= GOALS.totalBrotli)}, goal 1000)` +
              ` web_first_frame_ms=${median.toFixed(0)} (${verdict(median <= GOALS.firstFrameMs)}, goal 250)`);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
