// Records a HAR with Playwright (npm's playwright-core driving Debian's
// Chromium) while visiting PAGE_URLS in turn, and tells, as JSON on standard
// output, the cookies Chromium held at the end.
//   node record_har.js CHROMIUM HAR_FILE PAGE_URL...
const [chromium, harFile, ...pages] = process.argv.slice(2);
const host = new URL(pages[0]).hostname;

(async () => {
  const { chromium: driver } = require("playwright-core");
  const browser = await driver.launch({
    executablePath: chromium,
    args: [`--host-resolver-rules=MAP ${host} 127.0.0.1`, "--no-sandbox", "--disable-gpu"],
  });
  try {
    const context = await browser.newContext({ recordHar: { path: harFile, content: "omit" } });
    const page = await context.newPage();
    for (const url of pages) await page.goto(url);
    const cookies = await context.cookies();
    await context.close();  // writes the HAR
    process.stdout.write(JSON.stringify(cookies));
  } finally {
    await browser.close();
  }
})().catch((error) => {
  process.stderr.write(String(error && error.stack || error) + "\n");
  process.exit(1);
});
