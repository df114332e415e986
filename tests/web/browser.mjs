// The page in headless Chromium on an emulated phone: it loads, a tap changes a setting, a
// reload keeps it, a web link opens in a new tab, F12 offers a download, and a tap on Career
// reaches the loading panel. Saves a screenshot of that.
//   node browser.mjs [SITE_DIR] [SCREENSHOT.png]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {game, launch, phone, until} from './chromium.mjs';
import {serve} from './server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.argv[2] || path.join(here, '../../build/web/site'));
const shot = path.resolve(process.argv[3] || path.join(site, '../browser-loading-panel.png'));

const server = await serve(site);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launch();
const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'patrolshift-downloads-'));
let failed = false;
try {
  const page = await browser.newPage();
  const problems = [];
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(m.text());
    if (process.env.VERBOSE) console.log('page:', m.text());
  });
  page.on('pageerror', (e) => problems.push(String(e)));
  await page.setViewport(phone);
  const g = game(page);
  const tap = async (handler) => {
    const p = await until(`the button ${handler}`, () => g.buttonPoint(handler), 60);
    await page.touchscreen.tap(p.x, p.y);
  };

  await page.goto(url);
  await until('the main menu', () => g.buttonPoint('MainMenu.StartButton'), 90);
  const bar = await page.evaluate(() => document.getElementById('fill').style.width);
  if (bar !== '100%') throw new Error(`the loading bar stopped at ${bar}`);
  const audioState = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext &&
                                                Module.SDL2.audioContext.state);
  // Headless Chromium lets audio start unasked; a phone's browser holds it until a touch. Hold
  // it here too, so that the first tap has to start it.
  const audioBefore = await page.evaluate(async () => {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (!context) return 'none';
    await context.suspend();
    return context.state;
  });
  const canvas = await page.evaluate(() => ({w: Module.canvas.width, css: innerWidth}));
  console.log(`main menu: canvas ${canvas.w} px for ${canvas.css} CSS px`);
  if (canvas.w > canvas.css * 1.5 + 1) throw new Error('the pixel ratio is not capped');

  // Progress: the sound goes off in the settings; the reload comes before any wait.
  const soundBefore = await g.setting('sound');
  await tap('MainMenu.setting');
  await tap('MainMenu.Soundoff');
  await until('sound off saved', async () => (await g.setting('sound')) === 0, 10);
  const audio = await audioState();
  console.log(`sound ${soundBefore} -> 0 saved; audio ${audioBefore} before the first tap, ` +
              `${audio} after it`);
  if (audio !== 'running') throw new Error('the first tap did not start the audio');
  await page.reload();
  await until('the main menu after the reload', () => g.buttonPoint('MainMenu.StartButton'), 90);
  const soundAfter = await g.setting('sound');
  if (soundAfter !== 0) throw new Error(`the reload lost the saved setting (sound=${soundAfter})`);
  console.log('reload: the saved setting is kept');

  // A web link opens in a new tab, without a way back to this page.
  await page.evaluate(() => {
    window.opened = [];
    window.open = (address, target, features) => {
      window.opened.push({address, target, features});
      return {};
    };
  });
  await tap('MainMenu.PrivacyPolicy');
  const opened = await until('the link opened', () => page.evaluate(() => window.opened[0]), 10);
  if (!/^https?:\/\//.test(opened.address) || opened.target !== '_blank' ||
      !/noopener/.test(opened.features))
    throw new Error('the link opened as ' + JSON.stringify(opened));
  console.log(`link: ${opened.address} in a new tab`);

  // F12: the screenshot comes as a download.
  const cdp = await browser.target().createCDPSession();
  let offered = null;
  cdp.on('Browser.downloadWillBegin', (e) => { offered = e.suggestedFilename; });
  await cdp.send('Browser.setDownloadBehavior',
                 {behavior: 'allow', downloadPath: downloads, eventsEnabled: true});
  await page.keyboard.press('F12');
  await until('the screenshot download', () => offered, 10);
  if (!/^patrolshift-\d{8}-\d{6}(-\d+)?\.png$/.test(offered))
    throw new Error('the screenshot was offered as ' + offered);
  console.log(`F12: offered ${offered}`);

  await tap('MainMenu.StartButton');
  await until('the loading panel', async () => /Loading/i.test(await g.texts()), 20);
  await page.screenshot({path: shot});
  console.log(`Career: the loading panel is up; screenshot ${shot}`);
  if (problems.length) throw new Error('errors on the page:\n' + problems.join('\n'));
  console.log('browser test: passed');
} catch (e) {
  failed = true;
  console.error('browser test: FAILED:', e.message);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(downloads, {recursive: true, force: true, maxRetries: 5});
}
process.exit(failed ? 1 : 0);
