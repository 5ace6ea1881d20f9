// Measures the browser build's frame time in headless Chromium (software WebGL 2) while the
// bot plays, for a phone viewport at device pixel ratios 1, 2 and 3. Figures, not a test:
//   node web/frame_time.js SITE_DIR [SECONDS]
// Prints, per ratio, the median over one-second windows of the time between animation frames
// and of the time one World step takes (the WebAssembly side of a frame).
"use strict";

const { launchChromium } = require("./chromium");
const { serve } = require("./serve");

async function main() {
    const [siteDir, secondsText] = process.argv.slice(2);
    const seconds = Number(secondsText || 12);
    const server = await serve(siteDir);
    const browser = await launchChromium();
    const median = (a) => a.slice().sort((x, y) => x - y)[a.length >> 1];
    for (const ratio of [1, 2, 3]) {
        const context = await browser.newContext({
            viewport: { width: 390, height: 844 }, deviceScaleFactor: ratio, isMobile: true, hasTouch: true,
        });
        const page = await context.newPage();
        await page.goto(`http://127.0.0.1:${server.address().port}/?autoplay`);
        await page.waitForFunction(() => globalThis.flexrun && flexrun.stats && flexrun.stats.frames > 10,
                                   null, { timeout: 60000 });
        await page.waitForTimeout(5000);  // the bot has started the day; the runner runs
        const frame = [], step = [];
        for (let i = 0; i < seconds; ++i) {
            await page.waitForTimeout(1000);
            const stats = await page.evaluate(() => flexrun.stats);
            frame.push(stats.frameMs);
            step.push(stats.stepMs);
        }
        console.log(`${390 * ratio} x ${844 * ratio} px (ratio ${ratio}): frame ${median(frame).toFixed(1)} ms ` +
                    `(${Math.min(...frame).toFixed(1)} to ${Math.max(...frame).toFixed(1)}), ` +
                    `World step ${median(step).toFixed(1)} ms`);
        await context.close();
    }
    await browser.close();
    server.close();
}

main().catch((e) => {
    console.error(`frame_time: ${e.message}`);
    process.exit(1);
});
