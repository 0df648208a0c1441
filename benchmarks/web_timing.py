#!/usr/bin/python3
# How soon varhist's page shows its charts in headless Chromium, measured in the page with
# performance.now(): the first chart from the navigation's start, each later one from the
# key press before it. Prints the median of a number of page loads and the slowest. A
# throttle rate above 1 slows Chromium's CPU that many times, as on a slow phone. Given the
# native program too, it times its headless run (four PNG files) as a whole process after
# each load, and prints the Erlang chart's time against that run's.
# Usage: benchmarks/web_timing.py [build-web/varhist.html] [loads] [throttle rate]
#        [build/varhist/varhist]
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests',
                                'web'))
import browsers  # noqa: E402

# Times of the frames put on the canvas and of the key presses, from the navigation's start.
Preload = '''
window.chartTimes = [];
window.keyTimes = [];
const put = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function() {
  put.apply(this, arguments);
  window.chartTimes.push(performance.now());
};
window.addEventListener('keydown', () => window.keyTimes.push(performance.now()), true);
'''


def one_load(browser, page):
    browser.open(f'file://{page}?time=12:34:56.78', 800, 600, Preload)
    for n in range(1, 5):
        browsers.wait_for(lambda: browser.evaluate('window.chartTimes.length') >= n,
                          f'chart {n}')
        browser.press('Return')
    times = browser.evaluate_json('[window.chartTimes, window.keyTimes]')
    charts, keys = times
    return [charts[0]] + [charts[n] - keys[n - 1] for n in range(1, 4)]


def native_run(varhist, folder):
    """The milliseconds of one whole headless run of the native program."""
    environment = dict(os.environ, VARHIST_DEVICE='image', VARHIST_IMAGE_DIR=folder)
    start = time.perf_counter()
    subprocess.run([varhist], env=environment, check=True, stdin=subprocess.DEVNULL)
    return (time.perf_counter() - start) * 1000


def main():
    page = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else 'build-web/varhist.html')
    loads = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    throttle = float(sys.argv[3]) if len(sys.argv) > 3 else 1
    varhist = sys.argv[4] if len(sys.argv) > 4 else None
    browser = browsers.start('chromium')
    runs, natives = [], []
    try:
        browser.protocol.call('Emulation.setCPUThrottlingRate', {'rate': throttle})
        with tempfile.TemporaryDirectory() as folder:
            for _ in range(loads):
                runs.append(one_load(browser, page))
                if varhist:
                    natives.append(native_run(varhist, folder))
    finally:
        browser.quit()
    names = ['uniform, from the start', 'exponential, from its key', 'Erlang, from its key',
             'hyperexponential, from its key']
    for n, name in enumerate(names):
        values = [run[n] for run in runs]
        print(f'{name:32} median {statistics.median(values):6.1f} ms, '
              f'slowest {max(values):6.1f} ms ({loads} loads, CPU slowed {throttle:g}×)')
    if natives:
        native = statistics.median(natives)
        erlang = statistics.median(run[2] for run in runs)
        print(f'{"native headless run, whole":32} median {native:6.1f} ms: the Erlang chart '
              f'takes {erlang / native:.2f} times as long')


if __name__ == '__main__':
    main()
