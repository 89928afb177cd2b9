// A small static server for the built page, on loopback only, on a free port.
const http = require("node:http");
const fs = require("node:fs");
const path = require("node:path");

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".webmanifest": "application/manifest+json",
  ".png": "image/png", ".json": "application/json", ".svg": "image/svg+xml",
};

// Resolves to {url, close()}; every request is recorded in `log` as {path, status}. `also` maps
// a first part of the path ("before") to another folder served there, on the same origin.
function serve(root, log = [], also = {}) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    const first = url.pathname.split("/")[1];
    const base = path.resolve(also[first] || root);
    const rest = also[first] ? url.pathname.slice(first.length + 1) : url.pathname;
    let file = path.normalize(path.join(base, decodeURIComponent(rest)));
    if (file !== base && !file.startsWith(base + path.sep)) file = path.join(base, "missing");
    if (url.pathname.endsWith("/")) file = path.join(file, "index.html");
    fs.readFile(file, (err, body) => {
      const status = err ? 404 : 200;
      log.push({ path: url.pathname, status });
      if (err) {
        res.writeHead(404, { "Content-Type": "text/plain" });
        res.end("not found");
        return;
      }
      res.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream", "Content-Length": body.length, "Cache-Control": "no-cache" });
      res.end(body);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => server.close(r)) });
    });
  });
}

module.exports = { serve };
