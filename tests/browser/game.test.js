// The built page in Chromium as a phone in landscape: it loads without an error, draws, reacts
// to a finger, keeps what it stored across a reload, and starts again with the network gone.
// The page comes from tools/build-web; SMITHY_WEB_OUT names its folder.
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const path = require("node:path");
const fs = require("node:fs");
const { serve } = require("./server");
const { launch, PHONE, watch } = require("./browser");
const { AxeBuilder } = require("@axe-core/playwright");

const OUT = path.resolve(process.env.SMITHY_WEB_OUT || path.join(__dirname, "../../.build/web-out"));
let server, browser;

before(async () => {
  assert.ok(fs.existsSync(path.join(OUT, "index.html")), `${OUT}/index.html is missing: run tools/build-web ${OUT}`);
  server = await serve(OUT);
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

// The layout's width for a screen: 1080 tall, as wide as its shape from 4:3 to 21:9.
function layoutWidthOf(w, h) {
  return Math.min(2520, Math.max(1440, (1080 * w) / h));
}

async function firstFrame(page) {
  await page.waitForFunction(() => window.smithyFirstFrameMs > 0, null, { timeout: 30000 });
}

// The first console line that `match` accepts, or undefined once `timeout` ms have passed.
async function waitFor(log, match, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    const line = log.find(match);
    if (line || Date.now() > end) return line;
    await new Promise((r) => setTimeout(r, 50));
  }
}

// The canvas as the screen shows it, decoded by the browser: how many distinct colours, and the
// colour at the middle of each edge (left, right, top, bottom).
async function canvasLook(page) {
  const png = await page.locator("#canvas").screenshot();
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4 * 7) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    const at = (x, y) => Array.from(d.slice(4 * (y * c.width + x), 4 * (y * c.width + x) + 3));
    const w = c.width, h = c.height;
    const edges = [at(1, h >> 1), at(w - 2, h >> 1), at(w >> 1, 1), at(w >> 1, h - 2)];
    return { count: seen.size, first: [d[0], d[1], d[2]], edges };
  }, png.toString("base64"));
}

test("the page plays as a phone in landscape, keeps its data and starts offline", async () => {
  const context = await browser.newContext(PHONE);
  // Chromium has navigator.vibrate but a headless one buzzes nothing: record the calls.
  await context.addInitScript(() => {
    window.vibrations = [];
    navigator.vibrate = (ms) => (window.vibrations.push(ms), true);
  });
  const page = await context.newPage();
  const { problems, log } = watch(page);

  await page.goto(server.url + "index.html?dev&scene=UiGallery");
  await firstFrame(page);
  assert.equal(await page.locator("#cover").isVisible(), false, "the loading cover stays up after the first frame");
  assert.equal(await page.locator("#rotate").isVisible(), false, "the rotate hint shows in landscape");

  // The page as assistive technology meets it: the canvas in a labelled main landmark with a
  // fallback text, a manifest with an id, and nothing an automated accessibility check finds.
  assert.equal(await page.locator("main canvas#canvas").count(), 1, "the canvas is not inside a main landmark");
  assert.ok(await page.locator("main").getAttribute("aria-label"), "the main landmark has no label");
  assert.ok((await page.locator("#canvas").textContent()).trim().length > 40, "the canvas has no fallback text");
  const manifest = await page.evaluate(async () => (await fetch(document.querySelector('link[rel="manifest"]').href)).json());
  assert.ok(manifest.id, "the web manifest has no id");
  const axe = await new AxeBuilder({ page }).analyze();
  assert.deepEqual(axe.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(" ")).join(", ")})`), []);

  // The canvas fills the window at the device's pixel ratio.
  const size = await page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
  assert.deepEqual(size, [915 * 2, 412 * 2]);

  // A finger lands where it touched in the layout (1080 tall, as wide as the screen's shape
  // between 4:3 and 21:9), whose origin is at the bottom left.
  const touches = [[457, 206], [700, 60]];
  for (const [x, y] of touches) await page.touchscreen.tap(x, y);
  const layoutWidth = layoutWidthOf(size[0], size[1]);
  const scale = Math.min(size[0] / layoutWidth, size[1] / 1080);
  for (const [x, y] of touches) {
    const want = [(x * 2 - (size[0] - layoutWidth * scale) / 2) / scale, (size[1] - y * 2 - (size[1] - 1080 * scale) / 2) / scale];
    const line = await waitFor(log, (l) => {
      const m = /^info: web: touch 0 down at (-?\d+) (-?\d+)$/.exec(l);
      return m && Math.abs(m[1] - want[0]) <= 1 && Math.abs(m[2] - want[1]) <= 1;
    });
    assert.ok(line, `no touch logged near ${want.map(Math.round)}; the console showed:\n${log.join("\n")}`);
  }

  // Keys arrive by their place on the keyboard, as the game names them.
  for (const [code, name] of [["KeyP", "P"], ["Space", "Space"], ["Escape", "Escape"], ["Digit7", "7"]]) {
    await page.keyboard.press(code);
    assert.ok(await waitFor(log, (l) => l === `info: web: key ${name} down`), `${code}:\n${log.join("\n")}`);
  }

  // Two fingers at once are two touches with their own ids; lifted, their ids are free again.
  const cdp = await context.newCDPSession(page);
  log.length = 0;
  const two = [{ x: 200, y: 100, id: 11 }, { x: 600, y: 300, id: 12 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [two[0]] });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: two });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: 400, y: 200, id: 13 }] });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  for (const id of [0, 1]) assert.ok(await waitFor(log, (l) => l.startsWith(`info: web: touch ${id} down at `)), `finger ${id}:\n${log.join("\n")}`);
  await waitFor(log, (l) => false, 300);
  assert.equal(log.filter((l) => l.startsWith("info: web: touch 0 down at ")).length, 2, log.join("\n"));
  assert.equal(log.filter((l) => /^info: web: touch [2-9]/.test(l)).length, 0, log.join("\n"));

  // The gallery's button, tapped where the engine says it is, changes the status line.
  await page.evaluate(() => window.smithyDev.run("showing Nothing pressed yet"));
  assert.ok(await waitFor(log, (l) => l === "info: dev: showing Nothing pressed yet"), "the gallery's status line is missing");
  await page.evaluate(() => window.smithyDev.run("where Press Button"));
  const where = await waitFor(log, (l) => /^info: dev: Press Button at /.test(l));
  const [bx, by] = /at (-?\d+) (-?\d+)$/.exec(where).slice(1).map(Number);
  await page.touchscreen.tap(bx / 2, (size[1] - by) / 2);
  const pressed = async () => {
    await page.evaluate(() => window.smithyDev.run("showing The button was pressed"));
    return waitFor(log, (l) => l === "info: dev: showing The button was pressed", 500);
  };
  let reacted = false;
  for (let i = 0; i < 10 && !reacted; ++i) reacted = Boolean(await pressed());
  assert.ok(reacted, `the button did not react to the tap; the console showed:\n${log.join("\n")}`);

  // The haptics service buzzes through the browser.
  await page.evaluate(() => window.smithyDev.run("vibrate 40"));
  assert.deepEqual(await page.evaluate(() => window.vibrations), [40]);

  // Sound goes through Web Audio into an audio context, which the taps above let run.
  await page.evaluate(() => window.smithyDev.run("sound Click"));
  assert.ok(await waitFor(log, (l) => l === "info: dev: playing Click through webaudio"), log.join("\n"));
  await page.touchscreen.tap(300, 300);
  const audioStates = () => page.evaluate(() => window.Module.smithyAudio.contexts.map((c) => c.state));
  const audioBecomes = async (state) => {
    for (let i = 0; i < 40; ++i) {
      const states = await audioStates();
      if (states.length > 0 && states.every((s) => s === state)) return states;
      await new Promise((r) => setTimeout(r, 50));
    }
    return audioStates();
  };
  assert.deepEqual(await audioBecomes("running"), ["running"]);

  // A hidden page stands still (time scale 0) and silent, and picks up where it was when it shows again.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { value: h, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  for (const [hidden, scale] of [[true, 0], [false, 1]]) {
    await setHidden(hidden);
    log.length = 0;
    await page.evaluate(() => window.smithyDev.run("time-scale"));
    assert.ok(await waitFor(log, (l) => l === `info: dev: time scale ${scale}`), `hidden=${hidden}: ${log.join("\n")}`);
    assert.deepEqual(await audioBecomes(hidden ? "suspended" : "running"), [hidden ? "suspended" : "running"]);
  }

  // What the game writes to its data folder is in the browser's storage after a reload.
  // So is a preference, saved the way the game saves its own.
  const stamp = `kept-${Date.now()}`;
  await page.evaluate((s) => window.smithyDev.run(`data-write browser-check.txt ${s}`), stamp);
  assert.ok(await waitFor(log, (l) => l === "info: web: data folder stored"), "the data folder was never stored");
  log.length = 0;
  await page.evaluate((s) => window.smithyDev.run(`preference-set BrowserCheck ${s}`), stamp);
  assert.ok(await waitFor(log, (l) => l === "info: dev: preference BrowserCheck saved"), `the preference was not saved:\n${log.join("\n")}`);
  assert.ok(await waitFor(log, (l) => l === "info: web: data folder stored"), "the preferences were never stored");

  // The gallery draws panels, pictures and text: far more than a cleared screen's one colour.
  const colours = await canvasLook(page);
  assert.ok(colours.count >= 16, `the canvas looks blank: ${JSON.stringify(colours)}`);

  // The service worker has every file before the network goes away.
  await page.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) await new Promise((r) => navigator.serviceWorker.addEventListener("controllerchange", r, { once: true }));
    return reg.active.state;
  });
  log.length = 0;
  await page.reload();
  await firstFrame(page);
  await page.evaluate(() => window.smithyDev.run("data-read browser-check.txt"));
  assert.ok(await waitFor(log, (l) => l === `info: dev: data browser-check.txt = ${stamp}`),
            `the stored file did not survive the reload; the console showed:\n${log.join("\n")}`);
  await page.evaluate(() => window.smithyDev.run("preference-get BrowserCheck"));
  assert.ok(await waitFor(log, (l) => l === `info: dev: preference BrowserCheck = ${stamp}`),
            `the preference did not survive the reload; the console showed:\n${log.join("\n")}`);

  // Offline, the first scene of the list starts from the service worker's copies.
  await context.setOffline(true);
  await page.goto(server.url + "index.html");
  await firstFrame(page);
  await context.setOffline(false);

  assert.deepEqual(problems, []);
  await context.close();
});

// Every buffer source the page starts, as Web Audio is handed it: its length, its loudest
// sample, whether it loops, and the state of its audio context.
function recordSoundsStarted() {
  window.soundsStarted = [];
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    const samples = this.buffer.getChannelData(0);
    let peak = 0;
    for (let i = 0; i < samples.length; ++i) peak = Math.max(peak, Math.abs(samples[i]));
    window.soundsStarted.push({ seconds: this.buffer.duration, peak, loop: this.loop, state: this.context.state });
    return start.apply(this, args);
  };
}

// The first sound started that `match` accepts, or undefined once `timeout` ms have passed.
async function soundStarted(page, match, timeout = 45000) {
  const end = Date.now() + timeout;
  for (;;) {
    const found = (await page.evaluate(() => window.soundsStarted)).find(match);
    if (found || Date.now() > end) return found;
    await new Promise((r) => setTimeout(r, 100));
  }
}

test("after a tap the page's audio context runs and plays a sound's samples; the music loops once made", async () => {
  const context = await browser.newContext(PHONE);
  await context.addInitScript(recordSoundsStarted);
  const page = await context.newPage();
  const { problems, log } = watch(page);
  await page.goto(server.url + "index.html?dev&scene=UiGallery");
  await firstFrame(page);
  // The context takes a while to make: not at start, only at a touch or a sound.
  assert.deepEqual(await page.evaluate(() => window.Module.smithyAudio.contexts.length), 0);
  await page.touchscreen.tap(300, 300);
  await page.evaluate(() => window.smithyDev.run("sound Click"));
  assert.ok(await waitFor(log, (l) => l === "info: dev: playing Click through webaudio"), log.join("\n"));
  const recipe = JSON.parse(fs.readFileSync(path.join(__dirname, "../../assets/audio/Click.json"), "utf8"));
  const click = await soundStarted(page, (s) => !s.loop);
  assert.ok(click, `no sound was started:\n${log.join("\n")}`);
  assert.ok(Math.abs(click.seconds - recipe.duration) < 1 / 8000, `the click lasts ${click.seconds} s, not ${recipe.duration}`);
  assert.ok(click.peak > 0.05, `the click's samples are silent (peak ${click.peak})`);
  assert.deepEqual(await page.evaluate(() => window.Module.smithyAudio.contexts.map((c) => c.state)), ["running"]);
  const clock = () => page.evaluate(() => window.Module.smithyAudio.contexts[0].currentTime);
  const then = await clock();
  await waitFor(log, () => false, 300);
  assert.ok((await clock()) > then, "the audio context's clock stands still");

  // The first scene's music is made in slices across frames, then loops round its whole length.
  await page.goto(server.url + "index.html?dev");
  await firstFrame(page);
  await page.touchscreen.tap(300, 300);
  const music = await soundStarted(page, (s) => s.loop);
  assert.ok(music, `the music never started:\n${log.join("\n")}`);
  assert.ok(music.seconds > 20 && music.peak > 0.05, JSON.stringify(music));
  assert.deepEqual(problems, []);
  await context.close();
});

test("a browser whose audio the page cannot use plays silently and says so once", async () => {
  const cases = [
    { what: "no Web Audio", hide: true, warning: "warning: sound is off: no sound device could be opened (playing silently)", through: "null" },
    { what: "a refused audio context", hide: false, warning: "warning: sound: the sound device gave no playback context; the game stays silent", through: "webaudio" },
  ];
  for (const c of cases) {
    const context = await browser.newContext(PHONE);
    await context.addInitScript((hide) => {
      if (hide) {
        delete window.AudioContext;
        delete window.webkitAudioContext;
      } else {
        window.AudioContext = function () { throw new Error("refused"); };
      }
    }, c.hide);
    const page = await context.newPage();
    const { problems, log } = watch(page);
    await page.goto(server.url + "index.html?dev&scene=UiGallery");
    await firstFrame(page);
    await page.touchscreen.tap(300, 300);
    for (let i = 0; i < 2; ++i) {
      await page.evaluate(() => window.smithyDev.run("sound Click"));
      assert.ok(await waitFor(log, (l) => l === `info: dev: playing Click through ${c.through}`), `${c.what}:\n${log.join("\n")}`);
      log.splice(log.indexOf(`info: dev: playing Click through ${c.through}`), 1);
    }
    assert.ok(await waitFor(log, (l) => l === c.warning), `${c.what}:\n${log.join("\n")}`);
    assert.equal(log.filter((l) => l === c.warning).length, 1, `${c.what}:\n${log.join("\n")}`);
    assert.deepEqual(problems, [], c.what);
    await context.close();
  }
});

// The atlas pages of the page's list (tools/build-web fills it in), the first scene's apart.
async function pageLists(page) {
  return page.evaluate(() => {
    const script = [...document.scripts].map((s) => s.textContent).join("\n");
    const pages = JSON.parse(/var PAGES = (\{[^}]*\});/.exec(script)[1]);
    const first = JSON.parse(/var FIRST_PAGES = (\[[^\]]*\]);/.exec(script)[1]);
    return { all: Object.keys(pages), first };
  });
}

test("the browser decodes the atlas pages: the first scene's before its first frame, the others after it", async () => {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  const page = await context.newPage();
  const { problems, log } = watch(page);
  const asked = [];
  page.on("request", (r) => asked.push(path.basename(new URL(r.url()).pathname)));
  await page.goto(server.url + "index.html");
  await firstFrame(page);
  const lists = await pageLists(page);
  assert.ok(lists.first.length >= 2 && lists.all.length > lists.first.length, JSON.stringify(lists));
  // At the first frame the first scene's pages are in their textures; none came from the program.
  const atFirst = await page.evaluate(() => window.smithyPage.pictures.status());
  for (const name of lists.first) assert.equal(atFirst[name], "uploaded", `${name} at the first frame: ${JSON.stringify(atFirst)}`);
  assert.equal(asked.filter((f) => /^smithy-later/.test(f)).length, 0, asked.join(" "));
  // The other pages are fetched only after the first frame, then read ahead into their textures.
  const firstLater = asked.findIndex((f) => lists.all.includes(f) && !lists.first.includes(f));
  for (const name of lists.first) assert.ok(asked.indexOf(name) >= 0 && (firstLater < 0 || asked.indexOf(name) < firstLater), asked.join(" "));
  await page.waitForFunction((n) => Object.values(window.smithyPage.pictures.status()).filter((s) => s === "uploaded").length === n,
                             lists.all.length, { timeout: 20000 });
  assert.deepEqual(log.filter((l) => /placeholder/.test(l)), []);
  assert.deepEqual(problems, []);
  // What the first scene shows is its art, not an empty or single-colour screen.
  assert.ok((await canvasLook(page)).count > 200, "the main menu shows too few colours for its pictures");
  await context.close();
});

test("a scene that shows pages the first scene does not has them decoded as soon as it asks", async () => {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  const page = await context.newPage();
  const { problems, log } = watch(page);
  await page.goto(server.url + "index.html?scene=ForgingScene");
  await firstFrame(page);
  const lists = await pageLists(page);
  const forge = lists.all.find((n) => /^forging-/.test(n));
  assert.ok(forge && !lists.first.includes(forge), JSON.stringify(lists));
  await page.waitForFunction((n) => window.smithyPage.pictures.status()[n] === "uploaded", forge, { timeout: 10000 });
  assert.deepEqual(log.filter((l) => /placeholder/.test(l)), []);
  assert.deepEqual(problems, []);
  await context.close();
});

test("the first frame waits for a late picture of the first scene, and the start-up does not", async () => {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  const page = await context.newPage();
  const { problems } = watch(page);
  let late = null;
  await page.route(/\/fonts-0\.[a-z]+$/, async (route) => {
    late = route.request().url();
    await new Promise((r) => setTimeout(r, 2500));
    await route.continue();
  });
  await page.goto(server.url + "index.html");
  await firstFrame(page);
  assert.ok(late, "the glyph page was never asked for");
  const marks = await page.evaluate(() => window.smithyMarks);
  assert.ok(marks["first scene loaded"] < marks["first pictures decoded"], JSON.stringify(marks));
  assert.ok(marks["first pictures decoded"] <= marks["first frame"], JSON.stringify(marks));
  assert.ok(marks["first frame"] - marks["first scene loaded"] > 1000, `the first frame did not wait: ${JSON.stringify(marks)}`);
  const status = await page.evaluate(() => window.smithyPage.pictures.status());
  assert.equal(status[path.basename(new URL(late).pathname)], "uploaded", JSON.stringify(status));
  assert.deepEqual(problems, []);
  await context.close();
});

test("a page picture that cannot be fetched is named and drawn as the placeholder; the game goes on", async () => {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  const page = await context.newPage();
  const { problems, log } = watch(page);
  await page.route(/\/menu-0\.[a-z]+$/, (route) => route.fulfill({ status: 404, body: "not found" }));
  await page.goto(server.url + "index.html?dev");
  await firstFrame(page);
  const line = await waitFor(log, (l) => /^error: .*menu-0\.[a-z]+.*404.*placeholder/.test(l));
  assert.ok(line, log.join("\n"));
  assert.equal(await page.locator("#cover").isVisible(), false, "the page stopped instead of going on");
  // Only the one refused file went wrong; the game still answers.
  assert.deepEqual(problems.filter((p) => !/menu-0|status of 404/.test(p)), []);
  await page.evaluate(() => window.smithyDev.run("time-scale"));
  assert.ok(await waitFor(log, (l) => /^info: dev: time scale /.test(l)), log.join("\n"));
  await context.close();
});

test("a missing file is named on the page", async () => {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  const page = await context.newPage();
  await page.route("**/smithy.data", (route) => route.fulfill({ status: 404, body: "not found" }));
  await page.goto(server.url + "index.html");
  await page.waitForFunction(() => document.getElementById("cover").classList.contains("failed"), null, { timeout: 15000 });
  const text = await page.locator("#message").textContent();
  assert.match(text, /smithy\.data/);
  await context.close();
});

test("a browser without WebGL is told so", async () => {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  await context.addInitScript(() => {
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return /webgl/.test(kind) ? null : real.call(this, kind, ...rest);
    };
  });
  const page = await context.newPage();
  await page.goto(server.url + "index.html");
  await page.waitForFunction(() => document.getElementById("cover").classList.contains("failed"), null, { timeout: 15000 });
  assert.match(await page.locator("#message").textContent(), /WebGL/);
  await context.close();
});

test("a scene that fails to load is named on the page", async () => {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  const page = await context.newPage();
  await page.goto(server.url + "index.html?scene=NoSuchScene");
  await page.waitForFunction(() => document.getElementById("cover").classList.contains("failed"), null, { timeout: 15000 });
  assert.match(await page.locator("#message").textContent(), /NoSuchScene/);
  await context.close();
});

test("storage the browser refuses leaves the game playing, with a warning", async () => {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  await context.addInitScript(() => {
    const refuse = () => { throw new DOMException("storage refused for this test", "QuotaExceededError"); };
    Object.defineProperty(window, "indexedDB", { value: { open: refuse, deleteDatabase: refuse }, configurable: true });
  });
  const page = await context.newPage();
  const { problems, log } = watch(page);
  await page.goto(server.url + "index.html?dev&scene=UiGallery");
  await firstFrame(page);
  assert.ok(await waitFor(log, (l) => /^warning: browser storage is not available/.test(l)), log.join("\n"));
  assert.match(await page.locator("#notice").textContent(), /browser storage is not available/);
  await page.evaluate(() => window.smithyDev.run("data-write check.txt still playing"));
  assert.ok(await waitFor(log, (l) => l === "info: dev: data check.txt written"), log.join("\n"));
  await page.evaluate(() => window.smithyDev.run("showing Nothing pressed yet"));
  assert.ok(await waitFor(log, (l) => l === "info: dev: showing Nothing pressed yet"), log.join("\n"));
  assert.deepEqual(problems, []);
  await context.close();
});

// A page on the shop whose data folder has NAME = "kept" in the browser's storage.
async function shopWithAStoredFile(name) {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  const page = await context.newPage();
  const { problems, log } = watch(page);
  await page.goto(server.url + "index.html?dev&scene=ShopScene");
  await firstFrame(page);
  // The game's own start-up may have stored the folder already: wait for the copy of this write.
  log.length = 0;
  await page.evaluate((n) => window.smithyDev.run(`data-write ${n} kept`), name);
  assert.ok(await waitFor(log, (l) => l === "info: web: data folder stored"), log.join("\n"));
  return { context, page, problems, log };
}

// Writes NAME = TEXT and waits until the browser's storage refused to keep it.
async function writeRefused(page, log, name, text) {
  log.length = 0;
  await page.evaluate(([n, t]) => window.smithyDev.run(`data-write ${n} ${t}`), [name, text]);
  assert.ok(await waitFor(log, (l) => l === "info: web: data folder refused"), log.join("\n"));
}

const toldOfRefusal = (l) => /^warning: the storage refused to keep the game/.test(l);

test("a write the browser's storage refuses keeps the stored save and tells the player once", async () => {
  const { context, page, problems, log } = await shopWithAStoredFile("refusal-check.txt");
  // From now on the storage refuses every file, as a full one does.
  await page.evaluate(() => {
    IDBObjectStore.prototype.put = function () { throw new DOMException("full for this test", "QuotaExceededError"); };
  });
  const notice = "The game could not be stored: the storage is full or not allowed. Your last save is kept.";
  await writeRefused(page, log, "refusal-check.txt", "lost");
  assert.ok(await waitFor(log, toldOfRefusal), log.join("\n"));
  await page.evaluate((t) => window.smithyDev.run(`showing ${t}`), notice);
  assert.ok(await waitFor(log, (l) => l === `info: dev: showing ${notice}`), log.join("\n"));

  // The next refusal says nothing more.
  await writeRefused(page, log, "refusal-check.txt", "lost again");
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(log.filter(toldOfRefusal).length, 0, log.join("\n"));

  // What the storage kept is the file from before the refusals, whole.
  await page.reload();
  await firstFrame(page);
  log.length = 0;
  await page.evaluate(() => window.smithyDev.run("data-read refusal-check.txt"));
  assert.ok(await waitFor(log, (l) => l === "info: dev: data refusal-check.txt = kept"), log.join("\n"));
  assert.deepEqual(problems, []);
  await context.close();
});

test("a copy to the browser's storage that never answers counts as refused", async () => {
  const { context, page, problems, log } = await shopWithAStoredFile("silence-check.txt");
  // A transaction that writes is swallowed whole, as one the browser aborts at its commit; the
  // page waits 1.5 s for an answer from now on (set only now: a loaded machine may take longer
  // than that over a copy that does answer).
  await page.evaluate(() => {
    window.smithyStorageSilenceMs = 1500;
    const real = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (stores, mode) {
      if (mode !== "readwrite") return real.call(this, stores, mode);
      const request = {};
      return { objectStore: () => ({ put: () => request, delete: () => request }) };
    };
  });
  await writeRefused(page, log, "silence-check.txt", "lost");
  assert.ok(await waitFor(log, toldOfRefusal), log.join("\n"));
  // The next write is copied again (and refused again) rather than waiting on the first forever.
  await writeRefused(page, log, "silence-check.txt", "lost again");
  assert.deepEqual(problems, []);
  await context.close();
});

// A player's game from before this page: a save the desktop game made with
// tests/scripts/save-and-continue.txt, and its preferences.
const SAVE = fs.readFileSync(path.join(__dirname, "fixtures/manager.json"), "utf8").trim();
const PREFERENCES = fs.readFileSync(path.join(__dirname, "fixtures/preferences.json"), "utf8");

// The page on its menu with that game stored: Continue shows and brings back the saved shop (its
// customer and its gold).
async function continuesTheStoredGame(page, log) {
  await firstFrame(page);
  const shows = async (text) => {
    for (let i = 0; i < 40; ++i) {
      log.length = 0;
      await page.evaluate((t) => window.smithyDev.run(`showing ${t}`), text);
      const line = await waitFor(log, (l) => l.endsWith(`showing ${text}`));
      if (line === `info: dev: showing ${text}`) return true;
      await new Promise((r) => setTimeout(r, 100));
    }
    return false;
  };
  assert.ok(await shows("Continue"), `the stored game is not offered:\n${log.join("\n")}`);
  log.length = 0;
  await page.evaluate(() => window.smithyDev.run("where Continue Button"));
  const where = await waitFor(log, (l) => /^info: dev: Continue Button at /.test(l));
  assert.ok(where, `the Continue button is not on screen:\n${log.join("\n")}`);
  const [x, y] = /at (-?\d+) (-?\d+)$/.exec(where).slice(1).map(Number);
  const height = await page.evaluate(() => document.getElementById("canvas").height);
  await page.touchscreen.tap(x / 2, (height - y) / 2);
  assert.ok(await shows("Mags Thornwell"), `the saved shop's customer is missing:\n${log.join("\n")}`);
  assert.ok(await shows("33"), `the saved gold is missing:\n${log.join("\n")}`);
}

// The data folder's database as emscripten 3.1's IDBFS kept it, which the pages before this one
// wrote: named after the folder, version 21, the store FILE_DATA with the index "timestamp", a
// record {timestamp, mode, contents} under each path (a folder's without contents).
function storeAsEarlierPages(files) {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open("/data", 21);
    request.onupgradeneeded = () => {
      const store = request.result.createObjectStore("FILE_DATA");
      store.createIndex("timestamp", "timestamp", { unique: false });
    };
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result, tx = db.transaction(["FILE_DATA"], "readwrite"), store = tx.objectStore("FILE_DATA");
      store.put({ timestamp: new Date(), mode: 16895 }, "/data/analytics");
      for (const [name, text] of Object.entries(files))
        store.put({ timestamp: new Date(), mode: 33188, contents: new TextEncoder().encode(text) }, "/data/" + name);
      tx.oncomplete = () => { db.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  });
}

// The records the page stored under the data folder, as {path: [timestamp is a Date, mode, text]}.
function storedRecords() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open("/data", 21);
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const out = {}, db = request.result;
      const cursor = db.transaction(["FILE_DATA"], "readonly").objectStore("FILE_DATA").index("timestamp").openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) { db.close(); resolve(out); return; }
        const v = c.value;
        out[c.primaryKey] = [v.timestamp instanceof Date, v.mode, v.contents ? new TextDecoder().decode(v.contents) : null];
        c.continue();
      };
    };
  });
}

test("a game stored in the data folder's database by earlier pages loads, and what the page stores keeps its layout", async () => {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  const before = await context.newPage();
  await before.goto(server.url + "manifest.webmanifest");  // the page's origin, before the game
  await before.evaluate(storeAsEarlierPages, { "manager.json": SAVE, "preferences.json": PREFERENCES, "analytics/kept.txt": "kept" });
  await before.close();
  const page = await context.newPage();
  const { problems, log } = watch(page);
  await page.goto(server.url + "index.html?dev");
  await continuesTheStoredGame(page, log);
  log.length = 0;
  await page.evaluate(() => window.smithyDev.run("data-write layout-check.txt written"));
  assert.ok(await waitFor(log, (l) => l === "info: web: data folder stored"), log.join("\n"));
  const records = await page.evaluate(storedRecords);
  assert.deepEqual(records["/data/layout-check.txt"], [true, 33188, "written"]);
  assert.deepEqual(records["/data/analytics/kept.txt"], [true, 33188, "kept"]);
  assert.deepEqual(records["/data/analytics"], [true, 16895, null]);
  assert.equal(records["/data/layout-check.txt.tmp"], undefined, "the temporary file was stored");
  assert.deepEqual(problems, []);
  await context.close();
});

// With SMITHY_WEB_BEFORE naming a build of the page before this one (tools/build-web), that page
// stores the game through its own file system and this one loads it, on the same origin.
test("a game the page before this one stored loads in this one", { skip: !process.env.SMITHY_WEB_BEFORE && "SMITHY_WEB_BEFORE names no earlier page" }, async () => {
  const both = await serve(OUT, [], { before: path.resolve(process.env.SMITHY_WEB_BEFORE) });
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  try {
    const old = await context.newPage();
    const earlier = watch(old);
    await old.goto(both.url + "before/index.html?dev&scene=UiGallery");
    await firstFrame(old);
    for (const [name, text] of [["manager.json", SAVE], ["preferences.json", PREFERENCES.replace(/\s+/g, " ")]]) {
      earlier.log.length = 0;
      await old.evaluate(([n, t]) => window.smithyDev.run(`data-write ${n} ${t}`), [name, text]);
      assert.ok(await waitFor(earlier.log, (l) => l === "info: web: data folder stored"), earlier.log.join("\n"));
    }
    await old.close();
    const page = await context.newPage();
    const { problems, log } = watch(page);
    await page.goto(both.url + "index.html?dev");
    await continuesTheStoredGame(page, log);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
    await both.close();
  }
});

// A long phone and a tablet, both with touch: the canvas covers the whole viewport, the picture
// reaches every edge (no black bars), and a turn of the device (a new viewport) is followed.
test("the canvas fills the viewport of a long phone and of a tablet, with no bars", async () => {
  const shapes = [
    { width: 915, height: 412, deviceScaleFactor: 2 },
    { width: 1024, height: 768, deviceScaleFactor: 1 },
  ];
  const fills = async (page, w, h, ratio) => {
    await page.waitForFunction(([w, h, r]) => {
      const c = document.getElementById("canvas");
      return c.width === Math.round(w * r) && c.height === Math.round(h * r);
    }, [w, h, ratio], { timeout: 10000 });
    const box = await page.locator("#canvas").boundingBox();
    assert.deepEqual([box.x, box.y, box.width, box.height], [0, 0, w, h], `the canvas does not cover ${w} x ${h}`);
    // Each edge's middle shows the scene, not the black the bars are cleared to.
    const { edges } = await canvasLook(page);
    for (const [i, rgb] of edges.entries())
      assert.ok(rgb.some((v) => v > 8), `${w} x ${h}: edge ${["left", "right", "top", "bottom"][i]} is black ${rgb}`);
  };
  for (const shape of shapes) {
    const context = await browser.newContext({ viewport: { width: shape.width, height: shape.height }, deviceScaleFactor: shape.deviceScaleFactor, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    const { problems } = watch(page);
    await page.goto(server.url + "index.html?scene=ForgingScene");
    await firstFrame(page);
    await fills(page, shape.width, shape.height, shape.deviceScaleFactor);
    // Turned: the other shape in the same page.
    const other = shapes.find((s) => s !== shape);
    await page.setViewportSize({ width: other.width, height: other.height });
    await fills(page, other.width, other.height, shape.deviceScaleFactor);
    const viewport = await page.evaluate(() => document.querySelector('meta[name="viewport"]').content);
    assert.ok(viewport.includes("viewport-fit=cover"), viewport);
    assert.ok(!/maximum-scale|user-scalable/.test(viewport), `the page still stops zooming: ${viewport}`);
    assert.deepEqual(problems, []);
    await context.close();
  }
});
