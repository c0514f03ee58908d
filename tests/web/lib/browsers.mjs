// Debian's Chromium (headless) and Firefox ESR (in a real window on the
// tests' private X server: its headless mode draws no WebGL here), driven by
// puppeteer-core through their own automation protocols: CDP for Chromium,
// WebDriver BiDi for Firefox; and WebKitGTK's MiniBrowser, through
// WebKitWebDriver and real X input on its window (webkit.mjs). Real input
// events go through the browser's input pipeline, as a user's would.
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import puppeteer from 'puppeteer-core';
import {startBus, WebKitBrowser} from './webkit.mjs';

export const BROWSERS = (process.env.HERMITE_WEB_BROWSERS || 'chromium,firefox,webkit').split(',').filter(Boolean);

// Nothing but the page: no updates, sync, telemetry or other calls out,
// which this machine's closed network would only refuse.
const CHROMIUM_ARGS = [
  '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-gpu-sandbox',
  '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
  '--no-first-run', '--no-default-browser-check', '--disable-features=Translate,MediaRouter,OptimizationHints',
  '--disable-extensions', '--mute-audio', '--hide-scrollbars',
];

const FIREFOX_PREFS = {
  'app.update.enabled': false,
  'browser.shell.checkDefaultBrowser': false,
  'datareporting.policy.dataSubmissionEnabled': false,
  'toolkit.telemetry.enabled': false,
  'network.captive-portal-service.enabled': false,
  'network.connectivity-service.enabled': false,
  'browser.safebrowsing.update.enabled': false,
  'extensions.update.enabled': false,
  'layout.css.devPixelsPerPx': '1.0',
  'webgl.force-enabled': true,
  'ui.prefersReducedMotion': 1,
};

// What WebKit's automation cannot do here, and so which tests leave it out.
export const WEBKIT_CANNOT = {
  touch: 'no touch input reaches WebKitGTK here: the X server has no touch device, and WebDriver classic ' +
    'has no touch events',
  scriptBeforePage: 'WebDriver classic runs no script in a page before the page\'s own',
  languages: 'WebKitGTK\'s MiniBrowser takes the person\'s languages from the system\'s locale, and this ' +
    'machine has only C: it says en-US whatever LANG and LANGUAGE say',
};

// Launches one browser. `disableWebGL` starts it with WebGL turned off, as a
// user or an administrator may have it; `scrollbars` with classic scrollbars
// that take room from the page, as on Windows or with GNOME's overlay
// scrollbars turned off (otherwise Chromium hides them and Firefox overlays
// them). `scale` is the browser's own devicePixelRatio, as a desktop's
// display scaling gives it: Chromium's --force-device-scale-factor,
// Firefox's layout.css.devPixelsPerPx (which it rounds to 60 / n), WebKit's
// GDK_SCALE (whole numbers). Pages draw and are read back at it, with
// nothing resampled; a page's own ratio (setViewport's deviceScaleFactor)
// is Chromium's emulation, which resamples what it shows, and is kept for
// phone views. WebKit takes its colour scheme when it starts
// (`colorScheme`); the others take it for each page. With
// `accessibility`, WebKit gives its accessibility tree over AT-SPI (the
// others give theirs through their protocols). `windowed` starts Chromium
// in a window on the X server, whose zoom keys work as a person's do.
// `languages` are the person's languages, in order, as the browser's
// settings give them to pages (Chromium and Firefox).
export async function launch(name, {disableWebGL = false, scrollbars = false, scale = 1, colorScheme = 'light',
                                    accessibility = false, windowed = false, languages = null} = {}) {
  await sessionBus();
  if (name === 'webkit') {
    const browser = await WebKitBrowser.launch({scale, disableWebGL, scrollbars, colorScheme, accessibility});
    browser.engine = name;
    return browser;
  }
  const options = puppeteerOptions(name, {disableWebGL, scrollbars, scale, windowed, languages, colorScheme});
  // A loaded 2-core machine can take longer than puppeteer's 30 s to start
  // Firefox; one that never starts is tried once more with a fresh profile.
  for (let attempt = 1; ; attempt++) {
    const profile = mkdtempSync(join(tmpdir(), `hermite-${name}-`));
    let browser;
    try {
      browser = await puppeteer.launch({...options(profile), timeout: 120000});
    } catch (error) {
      rmSync(profile, {recursive: true, force: true});
      if (attempt === 2) throw error;
      process.stderr.write(`${name} did not start (${error.message.split('\n')[0].trim()}); trying once more\n`);
      continue;
    }
    const close = browser.close.bind(browser);
    browser.close = async () => {
      await close().catch(() => {});
      rmSync(profile, {recursive: true, force: true});
    };
    browser.scale = scale;
    browser.engine = name;
    return browser;
  }
}

// The browsers' D-Bus session: the one given (scripts/web-group.sh starts
// one for each run), or else one of this run's own, stopped at its end.
// With none, each browser would get one autolaunched on the X display
// (dbus-x11), which outlives the run and serves the display after it.
let ownBus = null;
async function sessionBus() {
  if (process.env.DBUS_SESSION_BUS_ADDRESS) return;
  ownBus ||= startBus(['--session'], 'a D-Bus session for the browsers').then((bus) => {
    bus.process.stdout.destroy();
    bus.process.unref();
    process.on('exit', () => bus.process.kill());
    return bus;
  });
  process.env.DBUS_SESSION_BUS_ADDRESS = (await ownBus).address;
}

// puppeteer's launch options for Chromium or Firefox, given a profile folder.
function puppeteerOptions(name, {disableWebGL, scrollbars, scale, windowed, languages, colorScheme = 'light'}) {
  if (name === 'chromium') {
    const args = [...CHROMIUM_ARGS.filter((arg) => !scrollbars || arg !== '--hide-scrollbars'),
                  `--force-device-scale-factor=${scale}`];
    if (disableWebGL) args.push('--disable-webgl', '--disable-3d-apis');
    if (languages) args.push(`--accept-lang=${languages.join(',')}`, `--lang=${languages[0]}`);
    return (profile) => ({
      browser: 'chrome', executablePath: process.env.HERMITE_CHROMIUM || '/usr/bin/chromium',
      headless: !windowed, args: [...args, `--user-data-dir=${profile}`, ...(windowed ? ['--window-size=1000,800'] : [])],
      defaultViewport: null, protocolTimeout: 60000,
      // puppeteer hides them in headless Chromium unless told otherwise.
      ignoreDefaultArgs: scrollbars ? ['--hide-scrollbars'] : [],
    });
  }
  if (name === 'firefox') {
    if (!process.env.DISPLAY) throw new Error('Firefox runs in a window: set DISPLAY to the tests\' X server');
    const prefs = {...FIREFOX_PREFS, 'layout.css.devPixelsPerPx': String(scale)};
    if (scrollbars) prefs['widget.gtk.overlay-scrollbars.enabled'] = false;
    if (languages) prefs['intl.accept_languages'] = languages.join(', ');
    // The scheme pages see (0 dark, 1 light): Firefox's automation emulates none.
    if (colorScheme === 'dark') prefs['layout.css.prefers-color-scheme.content-override'] = 0;
    if (disableWebGL) {
      delete prefs['webgl.force-enabled'];
      prefs['webgl.disabled'] = true;
    }
    return (profile) => ({
      browser: 'firefox', executablePath: process.env.HERMITE_FIREFOX || '/usr/bin/firefox-esr',
      headless: false, userDataDir: profile, extraPrefsFirefox: prefs, defaultViewport: null,
      args: ['--no-remote', '--width=1000', '--height=800'], protocolTimeout: 60000,
    });
  }
  throw new Error(`no such browser: ${name}`);
}
