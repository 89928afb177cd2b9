// Launching Debian's Chromium as a phone held in landscape, with touch.
const { chromium } = require("playwright-core");
const fs = require("node:fs");

function chromiumPath() {
  for (const p of [process.env.CHROMIUM, "/usr/bin/chromium", "/usr/bin/chromium-browser"])
    if (p && fs.existsSync(p)) return p;
  throw new Error("Chromium is missing: install Debian's chromium package");
}

// WebGL runs on SwiftShader, Chromium's software renderer, with no GPU and no extra flags.
function launch() {
  return chromium.launch({ executablePath: chromiumPath(), headless: true });
}

const PHONE = { viewport: { width: 915, height: 412 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// Everything that went wrong on a page: console errors, uncaught errors, failed requests.
function watch(page) {
  const problems = [];
  const log = [];
  page.on("console", (m) => {
    log.push(m.text());
    if (m.type() === "error") problems.push(`console error: ${m.text()}`);
  });
  page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
  page.on("requestfailed", (r) => problems.push(`request failed: ${r.url()} ${r.failure() ? r.failure().errorText : ""}`));
  page.on("response", (r) => {
    if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`);
  });
  return { problems, log };
}

module.exports = { launch, PHONE, watch };
