// The system's Chromium, headless, with a fresh profile and nothing reaching the network.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'patrolshift-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`,
    // WebGL 2 without a GPU: the software renderer.
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // root has no sandbox
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    ignoreDefaultArgs: true,
    args,
    pipe: true,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

// A phone held sideways: 915 x 412 CSS pixels at 2.625 device pixels each, touch only.
export const phone = {width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true,
                      hasTouch: true, isLandscape: true};

export function game(page) {
  const call = (name, type, arg) => page.evaluate((n, t, a) => {
    if (!window.Module || !Module.ccall || !window.patrolStartedAt) return null;
    return Module.ccall(n, t, a === undefined ? [] : ['string'], a === undefined ? [] : [a]);
  }, name, type, arg);
  return {
    buttonPoint: async (handler) => {
      const text = await call('patrol_button_point', 'string', handler);
      if (!text) return null;
      const [x, y] = text.split(' ').map(Number);
      return {x, y};
    },
    texts: async () => (await call('patrol_ui_texts', 'string')) || '',
    setting: async (key) => call('patrol_setting', 'number', key),
    frameStats: async () => JSON.parse((await call('patrol_frame_stats', 'string')) || 'null'),
  };
}

export async function until(what, check, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`waited ${seconds} s for ${what}`);
    await new Promise((r) => setTimeout(r, 200));
  }
}
