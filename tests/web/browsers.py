# Headless Chromium (DevTools protocol) and Firefox ESR (WebDriver BiDi), driven alike: a page
# at a viewport size, scripts evaluated in it, keys, clicks, taps and screenshots.
import base64
import json
import os
import re
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket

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
    def __init__(self, command, folder):
        self.folder = folder
        self.log = open(os.path.join(folder, 'browser.log'), 'w+b')
        self.process = subprocess.Popen(command, stdout=self.log, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL)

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
        self.protocol.call('Emulation.setDeviceMetricsOverride', {
            'width': width, 'height': height, 'deviceScaleFactor': ratio, 'mobile': touch})
        self.protocol.call('Emulation.setTouchEmulationEnabled', {'enabled': touch})
        self.protocol.call('Page.addScriptToEvaluateOnNewDocument', {'source': preload})
        self.protocol.events.clear()
        self.protocol.call('Page.navigate', {'url': url})
        wait_for(lambda: self.evaluate('document.readyState') == 'complete', 'the page')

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


class Firefox(Browser):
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
        self.touch = touch
        for script in self.preloads:
            self.protocol.call('script.removePreloadScript', {'script': script})
        self.preloads = [self.protocol.call('script.addPreloadScript', {
            'functionDeclaration': f'() => {{ {preload} }}'})['script']]
        self.protocol.call('browsingContext.setViewport', {
            'context': self.context, 'viewport': {'width': width, 'height': height},
            'devicePixelRatio': ratio})
        self.protocol.events.clear()
        self.protocol.call('browsingContext.navigate', {
            'context': self.context, 'url': url, 'wait': 'complete'})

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

    def tap(self, x, y):
        self.pointer('touch', x, y)

    def screenshot(self, x, y, width, height):
        result = self.protocol.call('browsingContext.captureScreenshot', {
            'context': self.context,
            'clip': {'type': 'box', 'x': x, 'y': y, 'width': width, 'height': height}})
        return base64.b64decode(result['data'])


def start(name):
    return {'chromium': Chromium, 'firefox': Firefox}[name]()
