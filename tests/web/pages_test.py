#!/usr/bin/python3
# The web pages in a real browser, opened from disk: varhist's charts pixel for pixel as the
# native image device draws them at the same time, at scale 1 and 2 and shrunk on a phone,
# with keys, clicks and taps, and every stop; reachtree's report as text and as its file.
# Usage: pages_test.py chromium|firefox|webkit PAGES_FOLDER VARHIST REACHTREE FAKETIME_LIBRARY
import base64
import os
import re
import subprocess
import sys
import tempfile
import traceback

import browsers
from png import read_png

SkipCode = 77  # ctest's skip
Times = ['12:34:56.78', '07:05:09.41']
ZeroDrawTime = '19:41:21.01'  # draw 903 is 0: the exponential phase's logarithm of it fails
# Its line names the place found in the engine's stack trace; FFFF:FFFF is where none was.
ZeroDrawLine = r'Runtime error 207 at (?!FFFF:FFFF)[0-9A-F]{4}:[0-9A-F]{4}\.'

# Counts the frames put on the canvas, so that a test knows when a chart is shown.
Preload = '''
window.shownCharts = 0;
const put = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function() {
  put.apply(this, arguments);
  window.shownCharts += 1;
};
'''

State = '''({shown: window.shownCharts, exit: document.body.dataset.exitCode ?? null,
  output: document.getElementById('output').textContent})'''
CanvasPlace = '''(() => { const r = document.getElementById('chart').getBoundingClientRect();
  return {x: r.x, y: r.y, width: r.width, height: r.height}; })()'''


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


def wait_state(browser, condition, what):
    """The page's state once the condition holds, or at once when the run has ended."""
    def state():
        browser.check_running()
        now = browser.evaluate_json(State)
        return now if now and (condition(now) or now['exit'] is not None) else None
    return browsers.wait_for(state, what)


def expect_pixels(shot, chart, scale, what):
    height, width = len(chart) * scale, len(chart[0]) * scale
    check(len(shot) == height and len(shot[0]) == width,
          f'{what}: screenshot {len(shot[0])} x {len(shot)}, not {width} x {height}')
    wrong = [(x, y) for y in range(height) for x in range(width)
             if shot[y][x] != chart[y // scale][x // scale]]
    if wrong:
        x, y = wrong[0]
        raise Failure(f'{what}: {len(wrong)} pixels differ, the first at ({x}, {y}): '
                      f'{shot[y][x]}, not {chart[y // scale][x // scale]}')


def advance_by(browser, step, place):
    """Presses a key, or clicks or taps the chart's middle."""
    middle = (place['x'] + place['width'] / 2, place['y'] + place['height'] / 2)
    if step == 'click':
        browser.click(*middle)
    elif step == 'tap':
        browser.tap(*middle)
    else:
        browser.press(step)


def charts_case(browser, pages, native, time, viewport, scale, steps):
    """Goes through the four charts, comparing each with the native one."""
    browser.open(f'file://{pages}/varhist.html?time={time}', *viewport, Preload)
    for n, step in enumerate(steps, start=1):
        what = f'{time} at {viewport[0]} x {viewport[1]}, chart {n}'
        state = wait_state(browser, lambda s: s['shown'] >= n, what)
        check(state['exit'] is None, f'{what}: the run ended with {state["exit"]}: '
              f'{state["output"]!r}')
        place = browser.evaluate_json(CanvasPlace)
        check(place['width'] == 640 * scale and place['height'] == 480 * scale,
              f'{what}: the chart is {place["width"]} x {place["height"]} at scale {scale}')
        shot = read_png(browser.screenshot(place['x'], place['y'], place['width'],
                                           place['height']))
        expect_pixels(shot, native[n - 1], scale, what)
        advance_by(browser, step, place)
    state = wait_state(browser, lambda s: False, f'{time}: the end')
    check(state['exit'] == '0' and state['output'] == 'The run ended with exit code 0.\n',
          f'{time}: the run ended with {state["exit"]}: {state["output"]!r}')
    shown = browser.evaluate_json('''[document.getElementById('time').textContent,
        document.getElementById('again').getAttribute('href')]''')
    check(shown == [time, f'?time={time}'], f'{time}: the page shows {shown}')


def phone_case(browser, pages, time):
    """A phone held upright: the chart shrunk to the width with its shape, taps go on."""
    width, height = 390, 844
    browser.open(f'file://{pages}/varhist.html?time={time}', width, height, Preload,
                 touch=True)
    for n in range(1, 5):
        state = wait_state(browser, lambda s: s['shown'] >= n, f'phone, chart {n}')
        check(state['exit'] is None, f'phone: the run ended with {state["exit"]}')
        place = browser.evaluate_json(CanvasPlace)
        check(abs(place['width'] - width) <= 1 and
              abs(place['height'] * 4 - place['width'] * 3) <= 4 and
              place['y'] >= 0 and place['y'] + place['height'] <= height,
              f'phone: the chart is at {place}')
        advance_by(browser, 'tap', place)
    state = wait_state(browser, lambda s: False, 'phone: the end')
    check(state['exit'] == '0', f'phone: the run ended with {state["exit"]}')


def stop_case(browser, pages, time, key, code, line):
    """After the first chart a key; the run stops with its line and code in the page."""
    browser.open(f'file://{pages}/varhist.html?time={time}', 800, 600, Preload)
    wait_state(browser, lambda s: s['shown'] >= 1, f'{time}: the first chart')
    browser.press(key)
    state = wait_state(browser, lambda s: False, f'{time}: the stop')
    expected = f'{line}\nThe run ended with exit code {code}.\n'
    check(state['exit'] == str(code) and re.fullmatch(expected, state['output']),
          f'{time}, {key}: the run ended with {state["exit"]}: {state["output"]!r}')


def report_case(browser, pages, reachtree):
    native = subprocess.run([reachtree], capture_output=True, timeout=60).stdout
    browser.open(f'file://{pages}/reachtree.html', 800, 600, '')
    state = browsers.wait_for(lambda: browser.evaluate_json(
        '''({exit: document.body.dataset.exitCode ?? null,
             report: document.getElementById('report').textContent})''')['exit'] is not None
        and browser.evaluate_json('document.body.dataset.exitCode'), 'the report')
    check(state == '0', f'reachtree ended with {state}')
    text = browser.evaluate_json("document.getElementById('report').textContent")
    check(text == native.decode('cp866').replace('\r\n', '\n'), f'the report reads {text!r}')
    saved = browser.evaluate('''(async () => {
        const link = document.getElementById('download');
        const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
        return link.download + ' ' + btoa(String.fromCharCode(...bytes)); })()''')
    name, data = saved.split(' ')
    check(name == 'report.txt', f'the download is named {name}')
    check(base64.b64decode(data) == native, 'the download holds other bytes than the report')


def main():
    name, pages, varhist, reachtree, faketime = sys.argv[1:]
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
    cases = [
        ('scale 1, keys', lambda b: charts_case(b, pages, natives[Times[0]], Times[0],
                                                 (800, 600), 1,
                                                 ['Return', 'F1', 'a', 'Escape'])),
        ('scale 2, a click', lambda b: charts_case(b, pages, natives[Times[1]], Times[1],
                                                    (1400, 1100), 2,
                                                    ['click', 'Return', 'a', 'F1'])),
        ('phone, taps', lambda b: phone_case(b, pages, Times[0])),
        ('zero draw', lambda b: stop_case(b, pages, ZeroDrawTime, 'Return', 207, ZeroDrawLine)),
        ('Ctrl+C', lambda b: stop_case(b, pages, Times[0], 'Ctrl+C', 255, r'\^C')),
        ('reachtree', lambda b: report_case(b, pages, reachtree)),
    ]
    browser = browsers.start(name)
    failed = 0
    try:
        for title, case in cases:
            if title.startswith('phone') and browser.no_phone:
                print(f'[ SKIP ] {name}: {title}: {browser.no_phone}', flush=True)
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
