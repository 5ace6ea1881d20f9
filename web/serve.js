// A static server for the built page, on this machine only (127.0.0.1).
//   node web/serve.js SITE_DIR [PORT]      serves until stopped (./run web)
// The browser test uses serve() on a free port. Paths that leave the folder are refused.
"use strict";

const fs = require("fs");
const http = require("http");
const path = require("path");

const TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
};

function serve(root, port = 0) {
    const base = path.resolve(root);
    const server = http.createServer((request, response) => {
        let name;
        try {
            name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
        } catch (e) {
            response.writeHead(400);
            response.end();
            return;
        }
        if (name.endsWith("/")) name += "index.html";
        const file = path.resolve(base, "." + name);
        if (!file.startsWith(base + path.sep)) {
            response.writeHead(403);
            response.end();
            return;
        }
        fs.readFile(file, (error, data) => {
            if (error) {
                response.writeHead(404);
                response.end();
                return;
            }
            response.writeHead(200, {
                "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
                "Cache-Control": "no-cache",
            });
            response.end(data);
        });
    });
    return new Promise((resolve, reject) => {
        server.once("error", reject);
        server.listen(port, "127.0.0.1", () => resolve(server));
    });
}

module.exports = { serve };

if (require.main === module) {
    const [root, port] = process.argv.slice(2);
    if (!root || !fs.existsSync(path.join(root, "index.html"))) {
        console.error(`serve: no built page in '${root}'`);
        process.exit(1);
    }
    serve(root, Number(port || 8080)).then(
        (server) => console.log(`FlexRun is at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`),
        (error) => {
            console.error(`serve: cannot listen on port ${port || 8080}: ${error.message}`);
            process.exit(1);
        });
}
