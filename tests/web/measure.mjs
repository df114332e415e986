// Figures of the web build: the files' sizes (raw, gzip, brotli), the load time on an emulated
// phone network (9 Mbit/s down, 150 ms latency) and the time the game's code takes a frame
// while the bot drives.
//   node measure.mjs [SITE_DIR] [RUNS]   (about four minutes)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {fileURLToPath} from 'node:url';
import {game, launch, phone, until} from './chromium.mjs';
import {serve} from './server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.argv[2] || path.join(here, '../../build/web/site'));
const runs = Number(process.argv[3] || 3);
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

let raw = 0, gz = 0, br = 0;
for (const name of ['patrolshift.wasm', 'patrolshift.js', 'patrolshift.data']) {
  const bytes = fs.readFileSync(path.join(site, name));
  const g = zlib.gzipSync(bytes, {level: 9}).length;
  const b = zlib.brotliCompressSync(bytes, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11}})
                .length;
  raw += bytes.length; gz += g; br += b;
  console.log(`${name}: ${bytes.length} bytes, gzip ${g}, brotli ${b}`);
}
console.log(`total: ${raw} bytes, gzip ${gz}, brotli ${br}`);

const server = await serve(site);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await launch();
try {
  const loads = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(phone);
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 150, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8});
    const t0 = Date.now();
    await page.goto(url);
    const g = game(page);
    await until('the first frame', () => page.evaluate(() => window.patrolStartedAt), 120);
    const started = (Date.now() - t0) / 1000;
    await until('the splash', async () => (await g.frameStats()).frames > 0, 30);
    const frame = (Date.now() - t0) / 1000;
    loads.push(frame);
    console.log(`load ${i + 1}: game started ${started.toFixed(2)} s, first frame ${frame.toFixed(2)} s`);
    await context.close();
  }
  console.log(`load time on 9 Mbit/s, 150 ms: median ${median(loads).toFixed(2)} s of ${runs}`);

  // The bot plays; at about 160 s into the campaign it is on the road of traffic level 1, and
  // the frames kept (the last 600) are all of that drive.
  const page = await browser.newPage();
  await page.setViewport(phone);
  await page.goto(url + '?autoplay');
  const g = game(page);
  await until('the game', () => page.evaluate(() => window.patrolStartedAt), 60);
  await new Promise((r) => setTimeout(r, 170000));
  const s = await g.frameStats();
  console.log(`game code per frame while the bot drives (last ${Math.min(600, s.frames)} frames): ` +
              `median ${s.median_ms} ms, mean ${s.mean_ms} ms, 95th percentile ${s.p95_ms} ms`);
  const texts = (await g.texts()).split('\n').filter(Boolean).slice(0, 6).join(' | ');
  console.log(`on screen: ${texts}`);
  await page.screenshot({path: path.join(site, '../measure-drive.png')});
} finally {
  await browser.close();
  server.close();
}
