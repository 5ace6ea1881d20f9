// The browser test of FlexRun's web build: Debian's headless Chromium, driven by Playwright,
// opens the built page from a local server in a phone-sized viewport with touch.
//
//   node web/browser_test.js SITE_DIR [SCREENSHOT.png]
//
// 1. With ?autoplay&days=1 the bot plays a day from a fresh storage: it reports day 1, a
//    picture of the stage while the runner runs is not blank, and the progress is stored.
// 2. A reload (no bot) continues at the next day: a tap on START begins day 2 (the analytics
//    event of the stage start names it), the sound starts, a touch drag steers, and the stage
//    is drawn.
// Any failure, including a browser that does not start, exits with status 1.
"use strict";

const fs = require("fs");
const path = require("path");
const { launchChromium } = require("./chromium");
const { serve } = require("./serve");

const VIEWPORT = { width: 390, height: 844 };
const DAY_TIMEOUT_MS = 240000;
const ANALYTICS_LOG = "/home/web_user/.local/share/flexrun/analytics.jsonl";

function fail(message) {
    console.error(`browser test: FAILED: ${message}`);
    process.exit(1);
}

// How much a PNG picture varies: the number of distinct colours (16 levels per channel) and
// the spread of its brightness. A blank or single-colour picture has 1 colour and no spread.
async function pictureVariety(page, png) {
    return page.evaluate(async (base64) => {
        const blob = await (await fetch(`data:image/png;base64,${base64}`)).blob();
        const bitmap = await createImageBitmap(blob);
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext("2d");
        context.drawImage(bitmap, 0, 0);
        const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
        const colours = new Set();
        let sum = 0, sum2 = 0;
        const n = pixels.length / 4;
        for (let i = 0; i < pixels.length; i += 4) {
            colours.add(((pixels[i] >> 4) << 8) | ((pixels[i + 1] >> 4) << 4) | (pixels[i + 2] >> 4));
            const y = 0.299 * pixels[i] + 0.587 * pixels[i + 1] + 0.114 * pixels[i + 2];
            sum += y;
            sum2 += y * y;
        }
        return { colours: colours.size, spread: Math.sqrt(Math.max(0, sum2 / n - (sum / n) ** 2)) };
    }, png.toString("base64"));
}

// White and black pixels of a PNG picture inside a rectangle (CSS pixels).
async function whiteAndBlack(page, png, rect) {
    return page.evaluate(async ({ base64, rect }) => {
        const blob = await (await fetch(`data:image/png;base64,${base64}`)).blob();
        const bitmap = await createImageBitmap(blob);
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext("2d");
        context.drawImage(bitmap, 0, 0);
        const pixels = context.getImageData(rect.x, rect.y, rect.width, rect.height).data;
        let white = 0, black = 0;
        for (let i = 0; i < pixels.length; i += 4) {
            const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]];
            white += r > 220 && g > 220 && b > 220;
            black += r < 30 && g < 30 && b < 30;
        }
        return { white, black };
    }, { base64: png.toString("base64"), rect });
}

async function expectDrawn(page, what) {
    const png = await page.screenshot();
    const variety = await pictureVariety(page, png);
    if (variety.colours < 20 || variety.spread < 10)
        fail(`${what} looks blank (${variety.colours} colours, brightness spread ${variety.spread.toFixed(1)})`);
    return png;
}

async function waitFor(page, what, predicate, arg, timeout) {
    try {
        await page.waitForFunction(predicate, arg, { timeout, polling: 250 });
    } catch (e) {
        const state = await page.evaluate(() => JSON.stringify({
            stopped: globalThis.flexrun && flexrun.stopped,
            errors: globalThis.flexrun && flexrun.errors.slice(-5),
            lines: globalThis.flexrun && flexrun.lines.slice(-5),
        })).catch(() => "{}");
        fail(`${what}: not within ${timeout / 1000} s (page: ${state})`);
    }
}

// The game has loaded and drawn a few frames.
async function waitForFrames(page, frames) {
    await waitFor(page, "the game's frames",
                  (n) => globalThis.flexrun && flexrun.stats && flexrun.stats.frames >= n, frames, 60000);
}

async function touchDrag(page, from, to, steps) {
    const cdp = await page.context().newCDPSession(page);
    const point = (p) => [{ x: p.x, y: p.y, id: 1 }];
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point(from) });
    for (let i = 1; i <= steps; ++i) {
        const t = i / steps;
        await cdp.send("Input.dispatchTouchEvent", {
            type: "touchMove",
            touchPoints: point({ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }),
        });
        await page.waitForTimeout(30);
    }
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

async function main() {
    const [siteDir, screenshotFile] = process.argv.slice(2);
    if (!siteDir || !fs.existsSync(path.join(siteDir, "index.html")))
        fail(`no built page in '${siteDir}' (./run web --build makes it)`);
    const server = await serve(siteDir);
    const url = `http://127.0.0.1:${server.address().port}/`;
    let browser;
    try {
        browser = await launchChromium();
    } catch (e) {
        fail(e.message);
    }
    const context = await browser.newContext({
        viewport: VIEWPORT, deviceScaleFactor: 1, isMobile: true, hasTouch: true,
    });
    const page = await context.newPage();
    page.on("pageerror", (e) => console.error(`page error: ${e.message}`));
    page.on("console", (m) => { if (m.type() === "error") console.error(`page: ${m.text()}`); });

    // 1. The bot plays a day from a fresh storage.
    await page.goto(`${url}?autoplay&days=1`);
    const renderer = await page.evaluate(() => {
        const gl = document.createElement("canvas").getContext("webgl2");
        return gl ? gl.getParameter(gl.VERSION) : "no WebGL 2";
    });
    console.log(`browser test: ${await browser.version()}, ${renderer}`);
    await waitForFrames(page, 30);
    await page.waitForTimeout(6000);  // the bot has pressed START; the runner runs
    await expectDrawn(page, "the stage while the bot plays");
    await waitFor(page, "the day's result from the bot",
                  () => flexrun.lines.some((l) => /^Day \d+: points/.test(l)) && flexrun.stopped,
                  null, DAY_TIMEOUT_MS);
    const results = await page.evaluate(() => flexrun.lines.filter((l) => /^Day \d+: points/.test(l)));
    for (const line of results) console.log(`browser test: ${line}`);
    const days = results.map((l) => Number(/^Day (\d+)/.exec(l)[1]));
    if (days.length !== 1 || days[0] !== 1) fail(`the bot reported days ${days.join(", ")}, not day 1`);
    // Stored as on desktops: the Base64 of whole AES blocks under the record's type name.
    const stored = await page.evaluate(() => {
        const text = localStorage.getItem("Project.LocalData");
        let blocks = false;
        try { blocks = text !== null && text.length > 0 && atob(text).length % 16 === 0; } catch (e) {}
        return { text, blocks };
    });
    if (!stored.blocks)
        fail(`the progress is not stored as an encrypted record (got ${JSON.stringify(stored.text)})`);
    const botStats = await page.evaluate(() => flexrun.stats);

    // 2. A reload continues at day 2, started with a tap and steered with a drag.
    await page.goto(url);
    await waitForFrames(page, 30);
    await page.waitForTimeout(1000);
    const title = await expectDrawn(page, "the title screen");
    // START is anchored 260 reference units above the bottom of the 1080 x 1920 canvas; its
    // label is white on orange (text drawn from one-byte glyph atlases, which WebGL 2 must
    // get as white with alpha: a wrong upload shows coloured text on black).
    const scale = Math.min(VIEWPORT.width / 1080, VIEWPORT.height / 1920);
    const label = await whiteAndBlack(page, title, {
        x: Math.round(VIEWPORT.width / 2 - 250 * scale), y: Math.round(VIEWPORT.height - 330 * scale),
        width: Math.round(500 * scale), height: Math.round(140 * scale),
    });
    if (label.white < 50 || label.black > label.white)
        fail(`the START label is not white text (${label.white} white, ${label.black} black pixels)`);
    await page.touchscreen.tap(VIEWPORT.width / 2, VIEWPORT.height - 260 * scale);
    await waitFor(page, "a stage started by the tap on START",
                  (file) => { try { return /"status":"Start"/.test(Module.FS.readFile(file, { encoding: "utf8" })); }
                              catch (e) { return false; } },
                  ANALYTICS_LOG, 20000);
    const started = await page.evaluate((file) => Module.FS.readFile(file, { encoding: "utf8" })
        .split("\n").filter((l) => /"status":"Start"/.test(l)), ANALYTICS_LOG);
    const startedDay = JSON.parse(started[started.length - 1]).progression;
    if (startedDay !== "2") fail(`after the reload the stage started is day ${startedDay}, not 2`);
    // The tap also started the sound, which the browser holds back until the page is touched.
    await waitFor(page, "the audio output running after the first touch",
                  () => flexrun.audio === "running", null, 10000);
    const middle = { x: VIEWPORT.width / 2, y: VIEWPORT.height * 0.7 };
    await touchDrag(page, middle, { x: middle.x + 120, y: middle.y }, 10);
    await page.waitForTimeout(1500);
    await touchDrag(page, { x: middle.x + 120, y: middle.y }, { x: middle.x - 60, y: middle.y }, 10);
    await page.waitForTimeout(2500);
    const stage = await expectDrawn(page, "the stage after the touch drags");
    if (Buffer.compare(stage, title) === 0) fail("the stage looks the same as the title screen");
    if (screenshotFile) {
        fs.mkdirSync(path.dirname(screenshotFile), { recursive: true });
        fs.writeFileSync(screenshotFile, stage);
    }
    const errors = await page.evaluate(() => flexrun.errors.filter((l) => /\[error\]/i.test(l)));
    if (errors.length) fail(`the game logged errors: ${errors.join(" | ")}`);
    const stats = await page.evaluate(() => flexrun.stats);
    console.log(`browser test: frame time ${botStats.frameMs.toFixed(1)} ms while the bot played, ` +
                `${stats.frameMs.toFixed(1)} ms while steering (World step ${stats.stepMs.toFixed(1)} ms), ` +
                `${VIEWPORT.width} x ${VIEWPORT.height} px`);
    console.log("browser test: passed");
    await browser.close();
    server.close();
}

main().catch((e) => fail(e.stack || String(e)));
