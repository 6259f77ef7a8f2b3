// Loads a playwright output into Playwright and Puppeteer (npm's
// playwright-core and puppeteer-core, driving Debian's Chromium) and tells,
// as JSON on standard output, the cookies each then holds; each also fetches
// the page, so that the local server records what it sends.
//   node browsers.js CHROMIUM STATE_FILE PAGE_URL PAGE_URL_FOR_PUPPETEER
const fs = require("fs");
const [chromium, stateFile, pageUrl, puppeteerUrl] = process.argv.slice(2);
const host = new URL(pageUrl).hostname;
const args = [`--host-resolver-rules=MAP ${host} 127.0.0.1`, "--no-sandbox", "--disable-gpu"];
const state = JSON.parse(fs.readFileSync(stateFile, "utf8"));

async function withPlaywright() {
  const { chromium: driver } = require("playwright-core");
  const browser = await driver.launch({ executablePath: chromium, args });
  try {
    const context = await browser.newContext({ storageState: stateFile });
    const cookies = await context.cookies();
    const page = await context.newPage();
    await page.goto(pageUrl);
    return cookies;
  } finally {
    await browser.close();
  }
}

async function withPuppeteer() {
  const puppeteer = require("puppeteer-core");
  const browser = await puppeteer.launch({ executablePath: chromium, args, headless: true });
  try {
    const page = await browser.newPage();
    // Puppeteer takes expires -1 as a session cookie, as Playwright's state has it.
    await page.setCookie(...state.cookies);
    const cookies = await page.cookies(pageUrl.replace(/\/[^/]*$/, "/"), pageUrl);
    const all = (await page.browserContext().cookies?.()) ?? cookies;
    await page.goto(puppeteerUrl);
    return all;
  } finally {
    await browser.close();
  }
}

(async () => {
  const held = { playwright: await withPlaywright(), puppeteer: await withPuppeteer() };
  process.stdout.write(JSON.stringify(held));
})().catch((error) => {
  process.stderr.write(String(error && error.stack || error) + "\n");
  process.exit(1);
});
