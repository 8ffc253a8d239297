// Converts the example FAQ, opens the page in headless Chromium and checks it as a reader
// would: the title, the table-of-contents links and where they lead, the mail links. Then
// converts a FAQ of text that HTML would take for markup, and UTF-8, with ESCAPE_TEXT and
// CHARSET, and checks that the page reads exactly as the FAQ.
//
//   node page_test.mjs [--screenshot FILE]
//
// DIGWEAVE names the program, DIGWEAVE_EXAMPLES the folder with faq.txt and digweave.cfg,
// CHROMIUM the browser (default: chromium on PATH). Exits 0 when every check passes, 1 when
// one fails, and 77 (skipped) when Chromium or playwright-core is missing, unless
// DIGWEAVE_REQUIRE_BROWSER=1 makes that a failure too.

import { execFileSync, spawnSync } from "node:child_process";
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const SKIPPED = 77;
const HEADINGS = "self::h1 or self::h2 or self::h3 or self::h4 or self::h5 or self::h6";

// ": a, b" after a check's text when something is wrong, nothing otherwise.
const listed = (items) => (items.length ? ": " + items.join(", ") : "");
const required = process.env.DIGWEAVE_REQUIRE_BROWSER === "1";

function give_up(why) {
    console.log(`${required ? "FAIL" : "SKIP"}: ${why}`);
    process.exit(required ? 1 : SKIPPED);
}

function find_chromium() {
    if (process.env.CHROMIUM) {
        return process.env.CHROMIUM;
    }
    const found = spawnSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" });
    return found.status === 0 ? found.stdout.trim() : "";
}

// The value line after the last FAQ_TITLE keyword line, as the program reads it.
function configured_title(config_text) {
    const lines = config_text.split("\n").map((line) => line.replace(/\r$/, ""));
    let title = "Frequently Asked Questions";
    for (let i = 0; i + 1 < lines.length; ++i) {
        if (lines[i].toUpperCase().startsWith("FAQ_TITLE")) {
            title = lines[++i];
        }
    }
    return title;
}

function sets_keyword(config_text, keyword) {
    return config_text.split("\n").some((line) => line.toUpperCase().startsWith(keyword));
}

// A FAQ of plain text that HTML would read as tags and entities, with links and UTF-8, and a
// configuration that shows it as text in one preformatted block.
const TEXT_FAQ = [
    "Write to <user@host.example> or <wohler at newt.com>.",
    "if (a < b && c > d) return;",
    "for(i=0;i<n;i++) cat >file <<EOF",
    "#include <stdio.h>",
    "s/&/\\&amp;/g, and &lt; stays as typed: <b>not bold</b> <script>alert(1)</script>",
    "Gr\u00fc\u00dfe \u00b7 na\u00efve caf\u00e9 \u2014 \u65e5\u672c\u8a9e \u00bd",
    "See http://example.com/search?q=a&b=c.",
    "",
].join("\n");
const TEXT_CONFIG = "ESCAPE_TEXT\nCHARSET\nutf-8\nBODY_HTML\n<PRE>\n</PRE>\nLINK_MAILTO\nLINK_URL\n";

// Serves one folder on 127.0.0.1; resolves to the server and its address.
function serve(folder, missing) {
    const server = createServer((request, response) => {
        const path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
        try {
            const body = readFileSync(join(folder, resolve("/", path)));
            const html = /\.html?$/i.test(path);
            const type = html ? "text/html" : "application/octet-stream";
            response.writeHead(200, { "Content-Type": type });
            response.end(body);
        } catch {
            if (path !== "/favicon.ico") {
                missing.push(path);  // a reader would see it broken
            }
            response.writeHead(404);
            response.end();
        }
    });
    return new Promise((done) => {
        server.listen(0, "127.0.0.1", () => {
            done({ server, base: `http://127.0.0.1:${server.address().port}` });
        });
    });
}

async function main() {
    const screenshot_at = process.argv.indexOf("--screenshot");
    const screenshot = screenshot_at > 0 ? resolve(process.argv[screenshot_at + 1]) : "";
    const binary = process.env.DIGWEAVE || resolve(here, "../../build/digweave");
    const examples = process.env.DIGWEAVE_EXAMPLES || resolve(here, "../../examples");

    let chromium;
    try {
        ({ chromium } = await import("playwright-core"));
    } catch {
        give_up("playwright-core is not installed (npm ci in tests/browser)");
    }
    const executable = find_chromium();
    if (!executable) {
        give_up("no chromium on PATH (apt-get install chromium)");
    }

    // Convert in a scratch folder, as a user would: FAQ and configuration side by side.
    const work = mkdtempSync(join(tmpdir(), "digweave-browser-"));
    const profile = mkdtempSync(join(tmpdir(), "digweave-profile-"));
    for (const name of ["faq.txt", "digweave.cfg"]) {
        try {
            copyFileSync(join(examples, name), join(work, name));
        } catch {
            give_up(`no ${name} in ${examples}`);
        }
    }
    execFileSync(binary, ["-q", "faq.txt"], { cwd: work, stdio: "inherit" });
    const config_text = readFileSync(join(work, "digweave.cfg"), "latin1");
    writeFileSync(join(work, "text.txt"), TEXT_FAQ, "utf8");
    writeFileSync(join(work, "text.cfg"), TEXT_CONFIG, "utf8");
    execFileSync(binary, ["-q", "text.txt", "text.cfg"], { cwd: work, stdio: "inherit" });

    const missing = [];
    const { server, base } = await serve(work, missing);
    const failures = [];
    const check = (ok, what) => {
        console.log(`${ok ? "ok" : "not ok"} - ${what}`);
        if (!ok) {
            failures.push(what);
        }
    };

    const context = await chromium.launchPersistentContext(profile, {
        executablePath: executable,
        headless: true,
        viewport: { width: 1024, height: 640 },
        args: [
            "--headless",
            "--disable-gpu",
            "--disable-quic",
            "--no-first-run",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
        ],
    });
    try {
        const page = context.pages()[0] || (await context.newPage());
        await page.goto(`${base}/faq.HTML`, { waitUntil: "load" });
        // Taken first, as a reader sees the page before any link has been followed.
        if (screenshot) {
            await page.screenshot({ path: screenshot });
            console.log(`screenshot: ${screenshot}`);
        }

        const title = configured_title(config_text);
        const shown_title = title.replace(/\s+/g, " ").trim();  // as a browser shows it
        check((await page.title()) === shown_title, `the title is the configured one: "${title}"`);

        // Every link into the page names an anchor that is there.
        const toc = await page.$$eval('a[href^="#LNK"]', (links) =>
            links.map((a) => ({ target: a.getAttribute("href").slice(1), text: a.textContent })),
        );
        const anchors = await page.$$eval("a[name]", (list) =>
            list.map((a) => a.getAttribute("name")),
        );
        if (sets_keyword(config_text, "LINK_TOC")) {
            check(toc.length > 0, `the table of contents has links (${toc.length})`);
        }
        const dangling = toc.filter((link) => !anchors.includes(link.target));
        check(
            dangling.length === 0,
            `every table-of-contents link has its anchor${listed(dangling.map((l) => l.target))}`,
        );

        // Clicking the last entry that has its anchor, the one farthest down, brings its
        // heading into view.
        const reachable = toc.filter((link) => anchors.includes(link.target));
        const last = reachable.length > 0 ? reachable[reachable.length - 1] : null;
        if (last !== null) {
            const target = page.locator(`a[name="${last.target}"]`).first();
            const heading = target.locator(`xpath=ancestor-or-self::*[${HEADINGS}][1]`);
            const shown = (await heading.count()) > 0 ? heading.first() : target;
            await page.evaluate(() => window.scrollTo(0, 0));
            const height = page.viewportSize().height;
            const before = await shown.boundingBox();
            await page.locator(`a[href="#${last.target}"]`).first().click();
            await page.waitForFunction((name) => location.hash === `#${name}`, last.target);
            const after = await shown.boundingBox();
            const in_view = after !== null && after.y + after.height > 0 && after.y < height;
            const top = after ? Math.round(after.y) : "none";
            check(in_view, `clicking "${last.text.trim()}" shows its heading (top at ${top} of ${height})`);
            if (before !== null && before.y >= height) {
                const scrolled = await page.evaluate(() => window.scrollY);
                check(scrolled > 0, "the page scrolled to the heading");
            }
        }

        // Mail addresses that became links are mail links, and each leads to its own address.
        const mail = await page.$$eval("a[href]", (links) =>
            links
                .filter((a) => a.textContent.includes("@"))
                .filter((a) => !a.getAttribute("href").includes("://"))
                .map((a) => ({ href: a.getAttribute("href"), text: a.textContent })),
        );
        if (sets_keyword(config_text, "LINK_MAILTO")) {
            check(mail.length > 0, `the page has mail links (${mail.length})`);
        }
        const wrong = mail.filter((link) => link.href !== `mailto:${link.text}`);
        check(
            wrong.length === 0,
            `every mail link carries "mailto:" and its address${listed(wrong.map((l) => l.href))}`,
        );

        check(missing.length === 0, `everything the page loads is there${listed(missing)}`);

        // The text FAQ: what a reader sees is the FAQ, character for character.
        await page.goto(`${base}/text.HTML`, { waitUntil: "load" });
        const charset = await page.evaluate(() => document.characterSet);
        check(charset === "UTF-8", `the text page is read as UTF-8 (${charset})`);
        const shown = await page.evaluate(() => document.querySelector("pre")?.textContent);
        const as_faq = shown === TEXT_FAQ;
        const as_shown = as_faq ? "" : listed([JSON.stringify(shown)]);
        check(as_faq, `the text page reads exactly as the FAQ${as_shown}`);
        const elements = await page.evaluate(() =>
            [...document.body.querySelectorAll("*")].map((e) => e.tagName),
        );
        const foreign = [...new Set(elements.filter((tag) => tag !== "PRE" && tag !== "A"))];
        check(foreign.length === 0, `no element comes from the FAQ's text${listed(foreign)}`);
        const links = await page.$$eval("a[href]", (list) =>
            list.map((a) => `${a.getAttribute("href")} ${a.textContent}`),
        );
        const expected_links = [
            "mailto:user@host.example user@host.example",
            "http://example.com/search?q=a&b=c http://example.com/search?q=a&b=c",
        ];
        const links_right = JSON.stringify(links) === JSON.stringify(expected_links);
        check(
            links_right,
            `the text page links its address and its whole URL${links_right ? "" : listed(links)}`,
        );
    } finally {
        await context.close();
        server.close();
        rmSync(work, { recursive: true, force: true });
        rmSync(profile, { recursive: true, force: true });
    }

    console.log(`${failures.length ? "FAIL" : "PASS"}: ${failures.length} of the checks failed`);
    process.exit(failures.length ? 1 : 0);
}

main().catch((error) => {
    console.log(`FAIL: ${error.stack || error}`);
    process.exit(1);
});
