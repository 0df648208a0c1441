#!/usr/bin/python3
# The web pages in a real browser, opened from disk: varhist's charts as the native image
# device draws them at the same time, in device pixels at every screen's pixel ratio, what the
# page says of each chart and its counts, its keys, clicks and taps, bad addresses, every
# stop, a quiet console; reachtree's report as text and as its two files.
# Usage: pages_test.py chromium|firefox|webkit PAGES_FOLDER VARHIST REACHTREE CHART_COUNTS
#        FAKETIME_LIBRARY
import base64
import functools
import http.server
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import threading
import traceback
from fractions import Fraction

import browsers
from png import read_png, read_rgb

SkipCode = 77  # ctest's skip
Times = ['12:34:56.78', '07:05:09.41']
ZeroDrawTime = '19:41:21.01'  # draw 903 is 0: the exponential phase's logarithm of it fails
# Its line names the place found in the engine's stack trace; FFFF:FFFF is where none was.
ZeroDrawLine = r'Runtime error 207 at (?!FFFF:FFFF)[0-9A-F]{4}:[0-9A-F]{4}\.'
Names = ['uniform', 'exponential', 'Erlang', 'hyperexponential']
White = (255, 255, 255)

# Records each key press once the page has handled it, and whether the page took it.
Preload = '''
window.keysSeen = [];
window.addEventListener('keydown', event => setTimeout(() => window.keysSeen.push(
    {key: event.key, taken: event.defaultPrevented}), 0));
'''

State = '''({chart: Number(document.body.dataset.chart || 0),
  exit: document.body.dataset.exitCode ?? null,
  output: document.getElementById('output').textContent})'''
# The chart's rectangle in device pixels of the page, and the pixel ratio.
ChartPlace = '''(() => { const canvas = document.getElementById('chart');
  const box = canvas.getBoundingClientRect(), ratio = devicePixelRatio;
  const frame = (canvas.dataset.frame || '0 0 0 0').split(' ').map(Number);
  return {x: Math.round(box.x * ratio) + frame[0], y: Math.round(box.y * ratio) + frame[1],
          width: frame[2], height: frame[3], ratio: ratio}; })()'''


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def native_charts(varhist, faketime, time, folder):
    """The charts the native program writes at this time of day, and its exit code."""
    environment = dict(os.environ, LD_PRELOAD=faketime, FAKETIME=f'2026-01-01 {time}',
                       TZ='UTC', VARHIST_DEVICE='image', VARHIST_IMAGE_DIR=folder)
    run = subprocess.run([varhist], env=environment, capture_output=True, timeout=120)
    charts = []
    for n in range(1, 5):
        path = os.path.join(folder, f'chart-{n}.png')
        if os.path.exists(path):
            charts.append(read_png(open(path, 'rb').read()))
    return charts, run.returncode


def native_counts(chart_counts, time):
    """The 50 counts of each chart the program shows at this time of day."""
    lines = subprocess.run([chart_counts, time], capture_output=True, timeout=120,
                           text=True).stdout.splitlines()
    return [[int(n) for n in line.split()[1:51]] for line in lines if line.startswith('chart')]


def uniform_counts(time):
    """The first chart's counts as a model of the generator and the bins computes them."""
    hour, minute, second, hundredths = (int(n) for n in re.split('[:.]', time))
    seed = (second * 256 + hundredths) << 16 | hour * 256 + minute
    width = Fraction(0.02)  # the double nearest to 0.02
    counts = [0] * 50
    for _ in range(5000):
        seed = (seed * 134775813 + 1) % 2**32
        draw = Fraction(seed ^ 0x80000000, 2**32)
        sample = Fraction(struct.unpack('f', struct.pack('f', float(draw)))[0])
        counts[math.floor(extended(sample / width))] += 1
    return counts


def extended(value):
    """A positive value rounded to a 64-bit significand, to nearest, ties to even."""
    if value == 0:
        return value
    exponent = value.numerator.bit_length() - value.denominator.bit_length()
    if value < Fraction(2) ** exponent:
        exponent -= 1
    scale = Fraction(2) ** (63 - exponent)
    return Fraction(round(value * scale)) / scale


def wait_state(browser, condition, what):
    """The page's state once the condition holds, or at once when the run has ended."""
    def state():
        browser.check_running()
        now = browser.evaluate_json(State)
        return now if now and (condition(now) or now['exit'] is not None) else None
    return browsers.wait_for(state, what)


def open_page(browser, pages, query, viewport, ratio=1, touch=False):
    browser.open(f'file://{pages}/varhist.html{query}', *viewport, Preload, touch=touch,
                 ratio=ratio)


def wait_chart(browser, n, what):
    state = wait_state(browser, lambda s: s['chart'] >= n, what)
    check(state['exit'] is None and state['chart'] == n,
          f'{what}: chart {state["chart"]}, the run ended with {state["exit"]}: '
          f'{state["output"]!r}')
    return browser.evaluate_json(ChartPlace)


def wait_end(browser, code, what):
    state = wait_state(browser, lambda s: False, what)
    check(state['exit'] == str(code) and
          state['output'].endswith(f'The run ended with exit code {code}.\n'),
          f'{what}: the run ended with {state["exit"]}: {state["output"]!r}')
    return state


def shot_of(browser, viewport):
    """The whole viewport in device pixels: (width, height, RGB bytes), once the page as it
    is now has been painted (the second animation frame from now comes after a paint)."""
    browser.evaluate('new Promise(done => requestAnimationFrame(() => '
                     'requestAnimationFrame(() => done(true))))')
    return read_rgb(browser.screenshot(0, 0, *viewport))


def pixel(shot, x, y):
    width, _, data = shot
    at = (y * width + x) * 3
    return tuple(data[at:at + 3])


def expect_whole_scale(shot, chart, place, scale, what):
    """Every device pixel is the native pixel under it, enlarged by the scale."""
    width, height, data = shot
    check(place['x'] + place['width'] <= width and place['y'] + place['height'] <= height,
          f'{what}: the chart at {place} is not inside the {width} x {height} screenshot')
    for y in range(place['height']):
        row = chart[y // scale]
        expected = b''.join(bytes(row[x // scale]) for x in range(place['width']))
        at = ((place['y'] + y) * width + place['x']) * 3
        if data[at:at + len(expected)] != expected:
            x = next(x for x in range(place['width'])
                     if data[at + 3 * x:at + 3 * x + 3] != expected[3 * x:3 * x + 3])
            raise Failure(f'{what}: at scale {scale} device pixel ({x}, {y}) of the chart is '
                          f'{pixel(shot, place["x"] + x, place["y"] + y)}, not '
                          f'{row[x // scale]}')


def isolated_lines(chart):
    """White one-pixel lines, vertical and horizontal, with one colour two pixels deep on
    each side and the same three pixels along them (outside the chart is black): every
    third pixel of them, as (x, y, dx, dy, before, after) with (dx, dy) across the line."""
    height, width = len(chart), len(chart[0])

    def at(x, y):
        return chart[y][x] if 0 <= x < width and 0 <= y < height else (0, 0, 0)
    lines = []
    for y in range(0, height, 3):
        for x in range(0, width, 3):
            if at(x, y) != White:
                continue
            for dx, dy in ((1, 0), (0, 1)):
                before, after = at(x - dx, y - dy), at(x + dx, y + dy)
                expected = {-2: before, -1: before, 0: White, 1: after, 2: after}
                if White not in (before, after) and all(
                        at(x + j * dx + k * dy, y + j * dy + k * dx) == colour
                        for k in (-1, 0, 1) for j, colour in expected.items()):
                    lines.append((x, y, dx, dy, before, after))
    return lines


def expect_even_lines(shot, chart, place, what):
    """Between whole scales: each isolated line covers about one frame pixel's width of
    device pixels, blended in at most two of them, and inside each area its exact colour."""
    scales = (place['width'] / len(chart[0]), place['height'] / len(chart))

    def device(x, y):  # the screenshot's pixel at the chart's device pixel, black outside
        x, y = place['x'] + x, place['y'] + y
        return pixel(shot, x, y) if 0 <= x < shot[0] and 0 <= y < shot[1] else (0, 0, 0)
    lines = isolated_lines(chart)
    check(len(lines) > 100, f'{what}: only {len(lines)} isolated lines to measure')
    for x, y, dx, dy, before, after in lines:
        across, along = (0, 1) if dx else (1, 0)  # axis indexes
        spot, scale = (x, y), scales[across]
        middle = math.floor((spot[along] + 0.5) * scales[along])
        coverage, blended = 0.0, 0
        for d in range(math.floor((spot[across] - 1) * scale),
                       math.ceil((spot[across] + 2) * scale)):
            value = device(d, middle) if dx else device(middle, d)
            side = before if d + 0.5 < (spot[across] + 0.5) * scale else after
            channel = max(range(3), key=lambda c: 255 - side[c])
            share = min(1.0, max(0.0, (value[channel] - side[channel]) /
                                 (255 - side[channel])))
            coverage += share
            blended += 0.02 < share < 0.98
        check(abs(coverage - scale) <= 0.25 * scale and blended <= 2,
              f'{what}: the line across ({x}, {y}) covers {coverage:.2f} device pixels at '
              f'scale {scale:.3f}, {blended} of them blended')
    # The middle of every other frame pixel whose neighbours all share its colour.
    for y in range(1, len(chart) - 1, 2):
        for x in range(1, len(chart[0]) - 1, 2):
            colour = chart[y][x]
            if all(chart[y + j][x + i] == colour for j in (-1, 0, 1) for i in (-1, 0, 1)):
                shown = device(math.floor((x + 0.5) * scales[0]),
                               math.floor((y + 0.5) * scales[1]))
                check(shown == colour, f'{what}: inside at ({x}, {y}) {shown}, not {colour}')


def expect_no_overflow(browser, what):
    wide = browser.evaluate_json('''[...document.querySelectorAll('body *')]
        .filter(e => e.getBoundingClientRect().right > innerWidth + 0.5)
        .map(e => e.tagName + '#' + e.id)''')
    check(not wide, f'{what}: these end right of the viewport: {wide}')


def screen_case(browser, pages, natives, viewport, ratio, touch=False):
    """Chart 1 at this screen in device pixels: large, crisp at a whole scale, even between;
    the rest of the run by taps below the chart or keys; the chart never moves."""
    what = f'{viewport[0]} x {viewport[1]} at {ratio}'
    open_page(browser, pages, f'?time={Times[0]}', viewport, ratio, touch)
    place = wait_chart(browser, 1, what)
    largest = min(viewport[0], (viewport[1] - 100) * 4 / 3) * ratio
    check(place['ratio'] == ratio and place['width'] >= 0.7 * largest and
          abs(place['width'] * 3 - place['height'] * 4) <= 4,
          f'{what}: the chart is at {place}, the largest 4:3 width is {largest}')
    chart = natives[Times[0]][0]
    shot = shot_of(browser, viewport)
    if place['width'] % 640 == 0:
        expect_whole_scale(shot, chart, place, place['width'] // 640, what)
    else:
        expect_even_lines(shot, chart, place, what)
    if touch:
        expect_no_overflow(browser, what)
    for n in range(2, 5):
        if touch:  # just above the page's bottom, below the chart
            browser.tap(viewport[0] / 2, viewport[1] - 10)
        else:
            browser.press('Return')
        before_end = wait_chart(browser, n, f'{what}, chart {n}')
    browser.press('Return')
    wait_end(browser, 0, f'{what}: the end')
    after = browser.evaluate_json(ChartPlace)
    check(after == before_end == place, f'{what}: the chart moved: {place}, {after}')


def resized_case(browser, pages, natives):
    """A window made larger and smaller during the run: the chart drawn anew each time at
    the new size, crisp at a whole scale, and the run goes on."""
    open_page(browser, pages, f'?time={Times[0]}', (1097, 531))
    first = wait_chart(browser, 1, 'before the resize')
    for viewport, scale in (((1400, 1100), 2), ((800, 600), 1)):
        browser.resize(*viewport)
        what = f'resized to {viewport[0]} x {viewport[1]}'
        place = browsers.wait_for(lambda: (lambda p: p if p['width'] == 640 * scale else None)(
            browser.evaluate_json(ChartPlace)), f'{what}: the chart at scale {scale}')
        expect_whole_scale(shot_of(browser, viewport), natives[Times[0]][0], place, scale, what)
    check(first['width'] != 640, f'before the resize the chart was already at {first}')
    browser.press('Return')
    wait_chart(browser, 2, 'after the resizes')


def charts_case(browser, pages, native, time, viewport, scale, steps):
    """Goes through the four charts at a whole scale, comparing each with the native one."""
    open_page(browser, pages, f'?time={time}', viewport)
    for n, step in enumerate(steps, start=1):
        what = f'{time} at {viewport[0]} x {viewport[1]}, chart {n}'
        place = wait_chart(browser, n, what)
        check(place['width'] == 640 * scale and place['height'] == 480 * scale,
              f'{what}: the chart is {place["width"]} x {place["height"]} at scale {scale}')
        expect_whole_scale(shot_of(browser, viewport), native[n - 1], place, scale, what)
        if step == 'click':
            browser.click(place['x'] + place['width'] / 2, place['y'] + place['height'] / 2)
        else:
            browser.press(step)
    wait_end(browser, 0, f'{time}: the end')
    shown = browser.evaluate_json('''[document.getElementById('time').textContent,
        document.getElementById('again').getAttribute('href')]''')
    check(shown == [time, f'?time={time}'], f'{time}: the page shows {shown}')


def explained_case(browser, pages, counts, model):
    """What the page says of each chart: its number and distribution in the text, the
    canvas's name and the live region, and its 50 counts in a table."""
    open_page(browser, pages, f'?time={Times[0]}', (1366, 768))
    announced = None
    for n in range(1, 5):
        what = f'chart {n}'
        wait_chart(browser, n, what)
        page = browser.evaluate_json('''({text: document.body.innerText,
            label: document.getElementById('chart').getAttribute('aria-label'),
            role: document.getElementById('chart').getAttribute('role'),
            live: document.querySelector('[aria-live]').textContent,
            table: [...document.querySelectorAll('#count-rows tr')].map(
                row => Number(row.lastChild.textContent))})''')
        check(f'Chart {n} of 4' in page['text'] and Names[n - 1] in page['text'],
              f'{what}: the page says {page["text"]!r}')
        check(page['role'] == 'img' and f'{n} of 4' in page['label'] and
              Names[n - 1] in page['label'], f'{what}: the canvas is named {page["label"]!r}')
        names = browser.accessible_names('image') or browser.accessible_names('img')
        check(names is None or any(Names[n - 1] in name for name in names),
              f'{what}: the accessible images are named {names}')
        check(page['live'] != announced and f'{n} of 4' in page['live'],
              f'{what}: the live region says {page["live"]!r}')
        announced = page['live']
        check(page['table'] == counts[n - 1], f'{what}: the table holds {page["table"]}, '
              f'the program counts {counts[n - 1]}')
        if n == 1:
            check(page['table'] == model, f'{what}: the table holds {page["table"]}, the '
                  f'model counts {model}')
        browser.press('Return')
    wait_end(browser, 0, 'the end')
    live = browser.evaluate_json("document.querySelector('[aria-live]').textContent")
    check(live == 'The run ended with exit code 0.', f'at the end the live region says {live!r}')


def browser_keys_case(browser, pages):
    """Tab moves the focus and the browser's shortcuts stay the browser's: none goes on; a
    copy of selected text stays a copy; the next key goes on."""
    open_page(browser, pages, f'?time={Times[0]}', (1366, 768))
    wait_chart(browser, 1, 'chart 1')
    browser.press('Tab')
    focused = browser.evaluate_json('document.activeElement.tagName')
    check(focused in ('A', 'BUTTON'), f'Tab moved the focus to {focused}')
    browser.evaluate("(document.activeElement.blur(), getSelection().selectAllChildren("
                     "document.querySelector('h1')))")
    keys = ['Ctrl+C', 'Ctrl+=', 'F5', 'Ctrl+R', 'Tab']  # Tab last: it may end the selection
    for key in keys:
        browser.press(key)
    seen = browsers.wait_for(lambda: (lambda k: k if len(k) >= len(keys) else None)(
        browser.evaluate_json('window.keysSeen')), 'the keys')
    taken = [key['key'] for key in seen if key['taken']]
    check(not taken, f'the page took {taken} from the browser')
    state = browser.evaluate_json(State)
    check(state['chart'] == 1 and state['exit'] is None, f'the keys went on: {state}')
    browser.evaluate('(getSelection().removeAllRanges(), document.activeElement.blur())')
    browser.press('Return')
    wait_chart(browser, 2, 'chart 2 after Return')


def bad_time_case(browser, pages, time):
    """An address whose time is not a time of day: named in the page, nothing drawn."""
    open_page(browser, pages, f'?time={time}', (1366, 768))
    found = browsers.wait_for(lambda: browser.evaluate_json(
        "document.getElementById('problem')?.textContent"), f'{time}: the message')
    check(f'“{time}”' in found and 'HH:MM:SS.CC' in found, f'{time}: the page says {found!r}')
    drawn = browser.evaluate_json('''[document.body.dataset.chart ?? null,
        document.getElementById('chart').dataset.frame ?? null,
        document.querySelector('#problem a')?.getAttribute('href')]''')
    check(drawn[:2] == [None, None] and drawn[2] == 'varhist.html',
          f'{time}: chart and frame {drawn[:2]}, the clock\'s link {drawn[2]!r}')


def stop_case(browser, pages, time, key, code, line):
    """After the first chart a key; the run stops with its line and code in the page."""
    open_page(browser, pages, f'?time={time}', (800, 600))
    wait_chart(browser, 1, f'{time}: the first chart')
    browser.press(key)
    state = wait_end(browser, code, f'{time}: the stop')
    expected = f'{line}\nThe run ended with exit code {code}.\n'
    check(re.fullmatch(expected, state['output']),
          f'{time}, {key}: the run ended with {state["exit"]}: {state["output"]!r}')


def report_case(browser, pages, reachtree):
    """The report as text, and as two files: the program's bytes, and the same in UTF-8."""
    native = subprocess.run([reachtree], capture_output=True, timeout=60).stdout
    browser.open(f'file://{pages}/reachtree.html', 800, 600, '')
    state = browsers.wait_for(lambda: browser.evaluate_json('document.body.dataset.exitCode'),
                              'the report')
    check(state == '0', f'reachtree ended with {state}')
    text = browser.evaluate_json("document.getElementById('report').textContent")
    check(text == native.decode('cp866').replace('\r\n', '\n'), f'the report reads {text!r}')
    for link, name, data in (('download', 'report.txt', native),
                             ('download-utf8', 'report-utf8.txt',
                              native.decode('cp866').encode('utf-8'))):
        saved = browser.evaluate(f'''(async () => {{
            const link = document.getElementById('{link}');
            const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
            return link.download + ' ' + btoa(String.fromCharCode(...bytes)); }})()''')
        saved_name, saved_data = saved.split(' ')
        check(saved_name == name, f'the download is named {saved_name}, not {name}')
        check(base64.b64decode(saved_data) == data, f'{name} holds other bytes')


class PolicyServer(http.server.SimpleHTTPRequestHandler):
    """Serves the pages' folder, each page with the Content-Security-Policy of its .csp."""

    def end_headers(self):
        page = self.translate_path(self.path)
        if page.endswith('.html'):
            with open(page[:-len('.html')] + '.csp') as policy:
                self.send_header('Content-Security-Policy', policy.read().strip())
        super().end_headers()

    def log_message(self, *arguments):
        pass


def served_case(browser, pages):
    """Both pages served over HTTP under the policies made for them: they run to their ends,
    and the console shows no violation of the policy."""
    server = http.server.ThreadingHTTPServer(
        ('127.0.0.1', 0), functools.partial(PolicyServer, directory=pages))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    address = f'http://127.0.0.1:{server.server_address[1]}'
    try:
        browser.open(f'{address}/varhist.html?time={Times[0]}', 800, 600, Preload)
        for n in range(1, 5):
            wait_chart(browser, n, f'served, chart {n}')
            browser.press('Return')
        wait_end(browser, 0, 'served: the end')
        problems = browser.console_problems()
        browser.open(f'{address}/reachtree.html', 800, 600, '')
        state = browsers.wait_for(
            lambda: browser.evaluate_json('document.body.dataset.exitCode'), 'the report')
        check(state == '0', f'served reachtree ended with {state}')
        check(not problems, f'served varhist: the console says {problems}')
    finally:
        server.shutdown()
        server.server_close()


def quiet(case):
    """The case, and then no error, warning or uncaught exception on the page's console."""
    def run(browser):
        case(browser)
        problems = browser.console_problems()
        check(not problems, f'the console says {problems}')
    return run


def main():
    name, pages, varhist, reachtree, chart_counts, faketime = sys.argv[1:]
    if not os.path.exists(os.path.join(pages, 'varhist.html')):
        print(f'no pages in {pages}; scripts/web makes them')
        return SkipCode
    natives = {}
    with tempfile.TemporaryDirectory() as folder:
        for time in Times:
            os.mkdir(os.path.join(folder, time))
            natives[time], code = native_charts(varhist, faketime, time,
                                                os.path.join(folder, time))
            check(len(natives[time]) == 4 and code == 0, f'native varhist at {time}: {code}')
    counts = native_counts(chart_counts, Times[0])
    screens = [((1536, 753), 1.25), ((1280, 609), 1.5), ((1097, 531), 1.75), ((1920, 969), 1),
               ((2560, 1329), 1), ((800, 600), 2)]
    phones = [((390, 844), 3), ((360, 800), 2)]
    # (title, what the case needs of the browser, the case)
    cases = [
        ('scale 1, keys', (), lambda b: charts_case(b, pages, natives[Times[0]], Times[0],
                                                     (800, 600), 1,
                                                     ['Return', 'F1', 'a', 'Escape'])),
        ('scale 2, a click', (), lambda b: charts_case(b, pages, natives[Times[1]], Times[1],
                                                        (1400, 1100), 2,
                                                        ['click', 'Return', 'a', 'F1'])),
    ] + [
        (f'{size[0]} x {size[1]} at {ratio}',
         () if ratio == int(ratio) else ('fractional ratio',),
         quiet(lambda b, size=size, ratio=ratio: screen_case(b, pages, natives, size, ratio)))
        for size, ratio in screens
    ] + [
        (f'phone {size[0]} x {size[1]} at {ratio}, taps', ('touch',),
         lambda b, size=size, ratio=ratio: screen_case(b, pages, natives, size, ratio, True))
        for size, ratio in phones
    ] + [
        ('resized during the run', (), quiet(lambda b: resized_case(b, pages, natives))),
        ('each chart explained', (), lambda b: explained_case(b, pages, counts,
                                                              uniform_counts(Times[0]))),
        ('the browser\'s keys', (), lambda b: browser_keys_case(b, pages)),
    ] + [
        (f'?time={time}', (), quiet(lambda b, time=time: bad_time_case(b, pages, time)))
        for time in ('25:00:00.00', '12:34:56', 'abc')
    ] + [
        ('zero draw', (), quiet(lambda b: stop_case(b, pages, ZeroDrawTime, 'Return', 207,
                                                    ZeroDrawLine))),
        ('Ctrl+C', (), quiet(lambda b: stop_case(b, pages, Times[0], 'Ctrl+C', 255, r'\^C'))),
        ('reachtree', (), quiet(lambda b: report_case(b, pages, reachtree))),
        ('served with their policies', ('a served page',),
         quiet(lambda b: served_case(b, pages))),
    ]
    browser = browsers.start(name)
    failed = 0
    try:
        for title, needs, case in cases:
            missing = [browser.limits[need] for need in needs if need in browser.limits]
            if missing:
                print(f'[ SKIP ] {name}: {title}: {"; ".join(missing)}', flush=True)
                continue
            try:
                case(browser)
                print(f'[  OK  ] {name}: {title}', flush=True)
            except (Failure, TimeoutError, RuntimeError) as failure:
                failed += 1
                print(f'[FAILED] {name}: {title}: {failure}', flush=True)
    except browsers.BrowserGone:
        traceback.print_exc()
        print(browser.log_text())
        failed += 1
    finally:
        browser.quit()
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
