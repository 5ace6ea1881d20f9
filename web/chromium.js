// Starts Debian's Chromium (found on PATH) headless, drawing WebGL 2 with SwiftShader, through
// Playwright. This network refuses Chromium's own connections, so they are switched off.
"use strict";

const fs = require("fs");
const path = require("path");
const { chromium } = require("playwright-core");

function findOnPath(names) {
    for (const dir of (process.env.PATH || "").split(path.delimiter)) {
        for (const name of names) {
            const file = path.join(dir, name);
            try {
                fs.accessSync(file, fs.constants.X_OK);
                return file;
            } catch (e) {
                // not in this folder
            }
        }
    }
    return null;
}

// Resolves to the browser; rejects with a message naming what failed.
async function launchChromium() {
    const executablePath = findOnPath(["chromium", "chromium-browser"]);
    if (!executablePath) throw new Error("no Chromium on PATH (Debian's package: chromium)");
    const args = ["--headless=new", "--use-gl=angle", "--use-angle=swiftshader",
                  "--enable-unsafe-swiftshader", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--no-first-run"];
    // Chromium's sandbox cannot run as root; anyone else keeps it.
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    try {
        return await chromium.launch({ executablePath, args, timeout: 60000 });
    } catch (e) {
        throw new Error(`Chromium (${executablePath}) does not start: ${e.message.split("\n")[0]}`);
    }
}

module.exports = { launchChromium };
