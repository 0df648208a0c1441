# Headless Chromium (DevTools protocol), Firefox ESR (WebDriver BiDi) and WebKitGTK's
# MiniBrowser (classic WebDriver, on an X server of its own), driven alike: a page at a
# viewport size and device pixel ratio, scripts evaluated in it, keys, clicks, taps and
# screenshots.
import base64
import json
import os
import re
import select
import shutil
import signal
import subprocess
import sysconfig
import tempfile
import time
import urllib.error
import urllib.request

import websocket

from png import cut_top

# Generous: a loaded CI machine may take long to start a browser.
StartTimeout = 60
CommandTimeout = 60

# The keys the tests press, as each protocol names them.
ChromiumKeys = {
    'Return': {'key': 'Enter', 'code': 'Enter', 'windowsVirtualKeyCode': 13, 'text': '\r'},
    'F1': {'key': 'F1', 'code': 'F1', 'windowsVirtualKeyCode': 112},
    'a': {'key': 'a', 'code': 'KeyA', 'windowsVirtualKeyCode': 65, 'text': 'a'},
    'Escape': {'key': 'Escape', 'code': 'Escape', 'windowsVirtualKeyCode': 27},
    'Ctrl+C': {'key': 'c', 'code': 'KeyC', 'windowsVirtualKeyCode': 67, 'modifiers': 2},
    'Tab': {'key': 'Tab', 'code': 'Tab', 'windowsVirtualKeyCode': 9},
    'F5': {'key': 'F5', 'code': 'F5', 'windowsVirtualKeyCode': 116},
    'Ctrl+R': {'key': 'r', 'code': 'KeyR', 'windowsVirtualKeyCode': 82, 'modifiers': 2},
    'Ctrl+=': {'key': '=', 'code': 'Equal', 'windowsVirtualKeyCode': 187, 'modifiers': 2},
}
WebDriverKeys = {
    'Return': ['\ue006'], 'F1': ['\ue031'], 'a': ['a'], 'Escape': ['\ue00c'],
    'Ctrl+C': ['\ue009', 'c'], 'Tab': ['\ue004'], 'F5': ['\ue035'], 'Ctrl+R': ['\ue009', 'r'],
    'Ctrl+=': ['\ue009', '='],
}


class BrowserGone(Exception):
    pass


class Protocol:
    """Numbered commands over one WebSocket; the events that come between are kept."""

    def __init__(self, url):
        self.socket = websocket.create_connection(url, timeout=CommandTimeout,
                                                  suppress_origin=True)
        self.next_id = 0
        self.events = []

    def call(self, method, params=None, session=None):
        self.next_id += 1
        message = {'id': self.next_id, 'method': method, 'params': params or {}}
        if session:
            message['sessionId'] = session
        self.socket.send(json.dumps(message))
        while True:
            answer = json.loads(self.socket.recv())
            if 'method' in answer and 'id' not in answer:
                self.events.append(answer)
            if answer.get('id') != self.next_id:
                continue
            if 'error' in answer and answer['error']:
                raise RuntimeError(f'{method}: {answer["error"]} {answer.get("message", "")}')
            return answer['result']

    def close(self):
        self.socket.close()


def wait_for(condition, what, timeout=StartTimeout):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f'gave up waiting for {what}')
        time.sleep(0.05)


class Browser:
    # What this browser cannot do of what the tests ask, with the reason.
    limits = {}

    def __init__(self, command, folder, **options):
        self.folder = folder
        self.log = open(os.path.join(folder, 'browser.log'), 'w+b')
        self.process = subprocess.Popen(command, stdout=self.log, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL, **options)

    def check_running(self):
        if self.process.poll() is not None:
            raise BrowserGone(f'the browser ended with {self.process.returncode}')

    def log_text(self):
        self.log.flush()
        with open(self.log.name, 'rb') as log:
            return log.read().decode(errors='replace')

    def quit(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def evaluate_json(self, expression):
        """The value of JSON.stringify(expression) in the page, parsed."""
        text = self.evaluate(f'JSON.stringify({expression})')
        return None if text is None else json.loads(text)


class WebDriverInput:
    """Keys and pointers as WebDriver's input actions, classic or BiDi alike: a browser gives
    actions(source), which performs one input source's actions and then releases them."""

    def press(self, key):
        values = WebDriverKeys[key]
        actions = [{'type': 'keyDown', 'value': v} for v in values]
        actions += [{'type': 'keyUp', 'value': v} for v in reversed(values)]
        self.actions({'type': 'key', 'id': 'keyboard', 'actions': actions})

    def pointer(self, kind, x, y):
        self.actions({'type': 'pointer', 'id': kind, 'parameters': {'pointerType': kind},
                      'actions': [{'type': 'pointerMove', 'x': int(x), 'y': int(y)},
                                  {'type': 'pointerDown', 'button': 0},
                                  {'type': 'pointerUp', 'button': 0}]})

    def click(self, x, y):
        self.pointer('mouse', x, y)


class Chromium(Browser):
    name = 'chromium'

    def __init__(self):
        folder = tempfile.mkdtemp(prefix='chromium-')
        command = ['/usr/bin/chromium', '--headless', '--disable-gpu', '--no-first-run',
                   '--disable-background-networking', '--disable-component-update',
                   '--disable-sync', '--hide-scrollbars', f'--user-data-dir={folder}',
                   '--remote-debugging-port=0', 'about:blank']
        if os.geteuid() == 0:
            command.insert(1, '--no-sandbox')
        super().__init__(command, folder)
        active = os.path.join(folder, 'DevToolsActivePort')

        def port():
            self.check_running()
            if os.path.exists(active):
                lines = open(active).read().split('\n')
                return lines[0] if len(lines) > 1 and lines[0] else None
            return None
        self.port = wait_for(port, 'Chromium\'s DevTools port')
        targets = json.load(urllib.request.urlopen(f'http://127.0.0.1:{self.port}/json/list'))
        page = next(t for t in targets if t['type'] == 'page')
        self.protocol = Protocol(page['webSocketDebuggerUrl'])
        self.protocol.call('Page.enable')
        self.protocol.call('Runtime.enable')
        self.protocol.call('Log.enable')

    def open(self, url, width, height, preload, touch=False, ratio=1):
        self.resize(width, height, ratio, touch)
        self.protocol.call('Emulation.setTouchEmulationEnabled', {'enabled': touch})
        self.protocol.call('Page.addScriptToEvaluateOnNewDocument', {'source': preload})
        self.protocol.events.clear()
        self.protocol.call('Page.navigate', {'url': url})
        wait_for(lambda: self.evaluate('document.readyState') == 'complete', 'the page')

    def resize(self, width, height, ratio=1, mobile=False):
        """The viewport made this size, the page staying as it is."""
        self.protocol.call('Emulation.setDeviceMetricsOverride', {
            'width': width, 'height': height, 'deviceScaleFactor': ratio, 'mobile': mobile})

    def console_problems(self):
        """The errors, warnings and uncaught exceptions of the page since it was opened."""
        self.evaluate('0')  # the events before now have come
        problems = []
        for event in self.protocol.events:
            method, params = event['method'], event['params']
            if method == 'Runtime.exceptionThrown':
                problems.append(params['exceptionDetails'].get('text', 'an exception'))
            elif method == 'Runtime.consoleAPICalled' and params['type'] in ('error',
                                                                               'warning'):
                problems.append(' '.join(str(a.get('value', a.get('description')))
                                         for a in params['args']))
            elif method == 'Log.entryAdded' and params['entry']['level'] in ('error',
                                                                              'warning'):
                problems.append(params['entry']['text'])
        return problems

    def accessible_names(self, role):
        """The names of the page's accessible nodes of this role."""
        nodes = self.protocol.call('Accessibility.getFullAXTree')['nodes']
        return [node.get('name', {}).get('value', '') for node in nodes
                if node.get('role', {}).get('value') == role]

    def evaluate(self, expression):
        result = self.protocol.call('Runtime.evaluate', {
            'expression': expression, 'returnByValue': True, 'awaitPromise': True})
        if 'exceptionDetails' in result:
            raise RuntimeError(f'{expression}: {result["exceptionDetails"]}')
        return result['result'].get('value')

    def press(self, key):
        event = ChromiumKeys[key]
        self.protocol.call('Input.dispatchKeyEvent', {'type': 'keyDown', **event})
        up = {k: v for k, v in event.items() if k != 'text'}
        self.protocol.call('Input.dispatchKeyEvent', {'type': 'keyUp', **up})

    def click(self, x, y):
        for kind in ('mousePressed', 'mouseReleased'):
            self.protocol.call('Input.dispatchMouseEvent', {
                'type': kind, 'x': x, 'y': y, 'button': 'left', 'clickCount': 1})

    def tap(self, x, y):
        self.protocol.call('Input.dispatchTouchEvent', {
            'type': 'touchStart', 'touchPoints': [{'x': x, 'y': y}]})
        self.protocol.call('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})

    def screenshot(self, x, y, width, height):
        result = self.protocol.call('Page.captureScreenshot', {
            'format': 'png',
            'clip': {'x': x, 'y': y, 'width': width, 'height': height, 'scale': 1}})
        return base64.b64decode(result['data'])


class Firefox(WebDriverInput, Browser):
    name = 'firefox'

    # A profile that asks nothing of the network and shows no first-run pages.
    Preferences = {
        'app.update.disabledForTesting': True,
        'browser.shell.checkDefaultBrowser': False,
        'browser.startup.homepage_override.mstone': 'ignore',
        'browser.startup.page': 0,
        'datareporting.policy.dataSubmissionEnabled': False,
        'toolkit.telemetry.reportingpolicy.firstRun': False,
        'network.connectivity-service.enabled': False,
        'network.captive-portal-service.enabled': False,
        'browser.safebrowsing.update.enabled': False,
        'extensions.update.enabled': False,
        'remote.prefs.recommended': True,
    }

    def __init__(self):
        folder = tempfile.mkdtemp(prefix='firefox-')
        with open(os.path.join(folder, 'user.js'), 'w') as prefs:
            for name, value in self.Preferences.items():
                prefs.write(f'user_pref({json.dumps(name)}, {json.dumps(value)});\n')
        command = ['/usr/bin/firefox-esr', '--headless', '--no-remote', '--profile', folder,
                   '--remote-debugging-port=0', 'about:blank']
        super().__init__(command, folder)

        def address():
            self.check_running()
            found = re.search(r'WebDriver BiDi listening on (ws://[^\s]+)', self.log_text())
            return found.group(1) if found else None
        self.protocol = Protocol(wait_for(address, 'Firefox\'s WebDriver BiDi port') +
                                 '/session')
        self.protocol.call('session.new', {'capabilities': {}})
        self.protocol.call('session.subscribe', {'events': ['log.entryAdded']})
        tree = self.protocol.call('browsingContext.getTree', {})
        self.context = tree['contexts'][0]['context']
        self.preloads = []

    def open(self, url, width, height, preload, touch=False, ratio=1):
        for script in self.preloads:
            self.protocol.call('script.removePreloadScript', {'script': script})
        self.preloads = [self.protocol.call('script.addPreloadScript', {
            'functionDeclaration': f'() => {{ {preload} }}'})['script']]
        self.resize(width, height, ratio)
        self.protocol.events.clear()
        self.protocol.call('browsingContext.navigate', {
            'context': self.context, 'url': url, 'wait': 'complete'})

    def resize(self, width, height, ratio=1):
        """The viewport made this size, the page staying as it is."""
        self.protocol.call('browsingContext.setViewport', {
            'context': self.context, 'viewport': {'width': width, 'height': height},
            'devicePixelRatio': ratio})

    def console_problems(self):
        """The errors, warnings and uncaught exceptions of the page since it was opened."""
        self.evaluate('0')  # the events before now have come
        return [event['params'].get('text') or event['params'].get('type')
                for event in self.protocol.events
                if event['method'] == 'log.entryAdded' and
                event['params'].get('level') in ('error', 'warn')]

    def accessible_names(self, role):
        """Firefox's remote protocols show no accessibility tree: None."""
        return None

    def evaluate(self, expression):
        result = self.protocol.call('script.evaluate', {
            'expression': expression, 'target': {'context': self.context},
            'awaitPromise': True})
        if result['type'] == 'exception':
            raise RuntimeError(f'{expression}: {result["exceptionDetails"]}')
        return result['result'].get('value')

    def actions(self, source):
        self.protocol.call('input.performActions', {'context': self.context,
                                                     'actions': [source]})
        self.protocol.call('input.releaseActions', {'context': self.context})

    def tap(self, x, y):
        self.pointer('touch', x, y)

    def screenshot(self, x, y, width, height):
        result = self.protocol.call('browsingContext.captureScreenshot', {
            'context': self.context,
            'clip': {'type': 'box', 'x': x, 'y': y, 'width': width, 'height': height}})
        return base64.b64decode(result['data'])


def start_xvfb(screen, log):
    """An X server on a display number of its own, with only the server's built-in fonts: its
    process and the display's name."""
    read, write = os.pipe()
    process = subprocess.Popen(['Xvfb', '-displayfd', str(write), '-screen', '0', screen,
                                '-nolisten', 'tcp', '-fp', 'built-ins'],
                               stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                               pass_fds=[write])
    os.close(write)
    answer = b''
    with os.fdopen(read, 'rb', buffering=0) as pipe:
        while not answer.endswith(b'\n'):
            if not select.select([pipe], [], [], StartTimeout)[0]:
                process.kill()
                raise TimeoutError('gave up waiting for Xvfb\'s display number')
            more = pipe.read(64)
            if not more:
                raise BrowserGone(f'Xvfb ended with {process.wait()}')
            answer += more
    return process, ':' + answer.decode().strip()


def listening_port(pid):
    """The TCP port the process listens on, from /proc (WebKitWebDriver --port=0 says not)."""
    sockets = set()
    for fd in os.listdir(f'/proc/{pid}/fd'):
        try:
            sockets.add(os.readlink(f'/proc/{pid}/fd/{fd}'))
        except OSError:
            pass
    with open('/proc/net/tcp') as table:
        for line in table.readlines()[1:]:
            fields = line.split()
            if fields[3] == '0A' and f'socket:[{fields[9]}]' in sockets:  # 0A: listening
                return int(fields[1].split(':')[1], 16)
    return None


# Only the fonts of fonts-dejavu-core, so that the page's text does not depend on the machine.
FontConfig = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>{cache}</cachedir></fontconfig>
"""

# The element reference's key in classic WebDriver's JSON.
ElementKey = 'element-6066-11e4-a52e-4f735466cecf'


class WebKit(WebDriverInput, Browser):
    """WebKitGTK's MiniBrowser, driven by WebKitWebDriver over classic WebDriver on an Xvfb of
    its own. Classic WebDriver has no preload scripts, so a page is opened from a copy of its
    file (under the same name, in a folder of its own) whose first script is the preload, so
    that it runs before the page's own. The device pixel ratio is GTK's GDK_SCALE, a whole
    number fixed for the browser's life: a new one starts a new browser."""
    name = 'webkit'
    limits = {
        'touch': 'WebKitGTK\'s WebDriver sends a touch as a mouse\'s events, and '
                 'MiniBrowser\'s window is never narrower than its toolbar (447 px)',
        'fractional ratio': 'WebKitGTK scales by whole numbers only (GDK_SCALE)',
        'a served page': 'a page opens here as a copy of its file, with the preload inside',
    }
    # Classic WebDriver reads no console: the page's own errors, warnings, and exceptions
    # that it leaves unhandled are kept for console_problems.
    ConsoleRecorder = '''
window.consoleProblems = [];
for (const level of ['error', 'warn']) {
  const write = console[level];
  console[level] = function(...words) {
    window.consoleProblems.push(words.join(' '));
    write.apply(console, words);
  };
}
for (const kind of ['error', 'unhandledrejection']) {
  window.addEventListener(kind, event => setTimeout(() => event.defaultPrevented ||
      window.consoleProblems.push(kind + ': ' + (event.message || event.reason)), 0));
}
'''

    MiniBrowser = f'/usr/lib/{sysconfig.get_config_var("MULTIARCH")}/webkit2gtk-4.1/MiniBrowser'
    # Room for a 2560 x 1329 viewport at ratio 1, or 1920 x 969 at ratio 2, and the toolbar.
    Screen = '4096x3072x24'

    def __init__(self):
        folder = tempfile.mkdtemp(prefix='webkit-')
        self.pages = os.path.join(folder, 'pages')
        os.mkdir(self.pages)
        with open(os.path.join(folder, 'fonts.conf'), 'w') as config:
            config.write(FontConfig.format(cache=os.path.join(folder, 'fontconfig')))
        self.xvfb_log = open(os.path.join(folder, 'xvfb.log'), 'w+b')
        self.xvfb, display = start_xvfb(self.Screen, self.xvfb_log)
        environment = {k: v for k, v in os.environ.items() if k != 'WAYLAND_DISPLAY'}
        environment.update(DISPLAY=display, GDK_BACKEND='x11',
                           FONTCONFIG_FILE=os.path.join(folder, 'fonts.conf'))
        # A process group of its own: the browser and its web processes end with the driver.
        super().__init__(['/usr/bin/WebKitWebDriver', '--port=0'], folder, env=environment,
                         start_new_session=True)

        def port():
            self.check_running()
            return listening_port(self.process.pid)
        self.address = 'http://127.0.0.1:%d' % wait_for(port, 'WebKitWebDriver\'s port')
        self.session = None
        self.ratio = None

    def call(self, method, path, body=None):
        """One WebDriver command; its value."""
        request = urllib.request.Request(
            self.address + path, method=method,
            data=None if body is None else json.dumps(body).encode(),
            headers={'Content-Type': 'application/json'})
        try:
            with urllib.request.urlopen(request, timeout=CommandTimeout) as answer:
                return json.load(answer)['value']
        except urllib.error.HTTPError as error:
            value = json.load(error)['value']
            raise RuntimeError(f'{method} {path}: {value["error"]}: {value["message"]}')

    def command(self, method, path, body=None):
        return self.call(method, f'/session/{self.session}{path}', body)

    def start_session(self, ratio):
        if self.session:
            self.command('DELETE', '')
        if ratio != int(ratio):
            raise RuntimeError(f'WebKitGTK scales by whole numbers only, not {ratio}')
        # MiniBrowser in the environment that the driver gives it, with GTK's scale.
        options = {'binary': '/usr/bin/env',
                   'args': [f'GDK_SCALE={int(ratio)}', self.MiniBrowser, '--automation']}
        self.session = self.call('POST', '/session', {'capabilities': {'alwaysMatch': {
            'webkitgtk:browserOptions': options}}})['sessionId']
        self.ratio = ratio
        # What the window has around the page (MiniBrowser's toolbar), measured once.
        outer = self.command('GET', '/window/rect')
        inner = self.evaluate('[innerWidth, innerHeight]')
        self.frame = (outer['width'] - inner[0], outer['height'] - inner[1])

    def copy_with_preload(self, url, preload):
        """The address of the page's copy whose first script is the preload."""
        path, query = re.fullmatch(r'file://([^?#]*)(.*)', url).groups()
        with open(path, encoding='utf-8') as page:
            text = page.read()
        head = re.search(r'<head[^>]*>', text, re.IGNORECASE)
        at = head.end() if head else 0
        copy = os.path.join(self.pages, os.path.basename(path))
        with open(copy, 'w', encoding='utf-8') as page:
            page.write(f'{text[:at]}<script>{preload}</script>{text[at:]}')
        return f'file://{copy}{query}'

    def open(self, url, width, height, preload, touch=False, ratio=1):
        if ratio != self.ratio:
            self.start_session(ratio)
        self.resize(width, height)
        self.command('POST', '/url', {'url': self.copy_with_preload(
            url, self.ConsoleRecorder + preload)})
        viewport = self.evaluate('[innerWidth, innerHeight]')
        if viewport != [width, height]:
            raise RuntimeError(f'the viewport is {viewport}, not {width} x {height}')

    def evaluate(self, expression):
        try:
            return self.command('POST', '/execute/sync', {
                'script': f'return (\n{expression}\n);', 'args': []})
        except RuntimeError as error:
            raise RuntimeError(f'{expression}: {error}')

    def resize(self, width, height):
        """The viewport made this size, the page staying as it is."""
        self.command('POST', '/window/rect', {'width': width + self.frame[0],
                                              'height': height + self.frame[1]})

    def console_problems(self):
        """The errors, warnings and unhandled exceptions of the page since it was opened."""
        return self.evaluate('window.consoleProblems')

    def accessible_names(self, role):
        """Classic WebDriver shows no accessibility tree: None."""
        return None

    def actions(self, source):
        self.command('POST', '/actions', {'actions': [source]})
        self.command('DELETE', '/actions')

    def screenshot(self, x, y, width, height):
        """Classic WebDriver takes the viewport or an element: here an empty element over the
        rectangle, which shows the page under it. WebKitGTK cuts an element's picture off at
        the viewport's height less the element's top, so the element reaches up to the top
        and the rows above the rectangle are cut off here."""
        box = self.evaluate(f"""(() => {{
            const box = document.createElement('div');
            box.style.cssText = 'position: fixed; pointer-events: none; top: 0; ' +
                'left: {x}px; width: {width}px; height: {y + height}px';
            return document.documentElement.appendChild(box); }})()""")
        try:
            shot = self.command('GET', f'/element/{box[ElementKey]}/screenshot')
        finally:
            self.command('POST', '/execute/sync', {'script': 'arguments[0].remove();',
                                                   'args': [box]})
        return cut_top(base64.b64decode(shot), round(y * self.ratio))

    def quit(self):
        if self.session and self.process.poll() is None:
            try:
                self.command('DELETE', '')
            except (RuntimeError, OSError):
                pass
        try:
            os.killpg(self.process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        super().quit()
        self.xvfb.terminate()
        self.xvfb.wait()
        self.xvfb_log.close()


def start(name):
    return {'chromium': Chromium, 'firefox': Firefox, 'webkit': WebKit}[name]()
