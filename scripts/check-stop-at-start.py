#!/usr/bin/env python3
"""Whether a stop during start-up reaches outside the real program.

Starts build/parvio on a copy of examples/ under `strace -f`, with a board
listening on 127.0.0.1:5000, and sends SIGTERM or SIGINT (at random) a random
0 to MAXMS milliseconds after the program has installed its stop handler.
Each run is judged on the trace:
  - no bind or connect of an internet socket that succeeds (or is under way)
    begins after the signal;
  - no file or folder is created, linked, renamed or removed after it,
    except in the settings folder: a main window that had shown saves its
    layout there as it closes, as it should, and whether it had shown
    cannot be read off the trace (the board may connect before or after
    it). The in-process stop tests check that a window that never showed
    writes nothing there;
  - the program exits with status 0.
Calls that began within 3 ms of the signal were already under way and are
not counted.

Uses the real ports (7891.. and 5000): run it under the machine-wide lock,
    flock /tmp/parvio-real-ports.lock scripts/check-stop-at-start.py [RUNS [MAXMS]]
Needs strace and a release build in build/ (or PARVIO_BUILD_DIR).
"""
import os, re, random, shutil, signal, socket, subprocess, sys, tempfile, time, threading
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.environ.get('PARVIO_BUILD_DIR', os.path.join(root, 'build'))
runs = int(sys.argv[1]) if len(sys.argv) > 1 else 30
maxdelay = (float(sys.argv[2]) if len(sys.argv) > 2 else 150) / 1000
examples = os.path.join(root, 'examples')
# A board that accepts and reads.
bsock = socket.socket(); bsock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
bsock.bind(('127.0.0.1', 5000)); bsock.listen(16)
def board():
    while True:
        try: c, _ = bsock.accept()
        except OSError: return
        threading.Thread(target=lambda c=c: [None for _ in iter(lambda: c.recv(4096), b'')], daemon=True).start()
threading.Thread(target=board, daemon=True).start()
bad = 0
ts = re.compile(r'^(\d+)\s+(\d+):(\d+):(\d+\.\d+) (.*)$')
def secs(h, m, s): return int(h) * 3600 + int(m) * 60 + float(s)
for run in range(runs):
    tmp = tempfile.mkdtemp(prefix='stopcheck-')
    site = os.path.join(tmp, 'site'); shutil.copytree(examples, site)
    home = os.path.join(tmp, 'home'); os.mkdir(home)
    trace = os.path.join(tmp, 'trace')
    settings = os.path.join(home, 'cfg')
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen', HOME=home, XDG_CONFIG_HOME=settings)
    p = subprocess.Popen(['strace', '-f', '-tt', '-s', '4096', '-o', trace, '-e',
                          'trace=bind,connect,openat,rename,renameat,renameat2,link,linkat,unlink,unlinkat,mkdir,rt_sigaction',
                          os.path.join(build, 'parvio')], cwd=site, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Find the traced program and wait for its SIGTERM handler.
    pid = None; t0 = time.time()
    while time.time() - t0 < 10:
        try:
            kids = subprocess.run(['pgrep', '-P', str(p.pid)], capture_output=True, text=True).stdout.split()
        except Exception: kids = []
        if kids:
            pid = int(kids[0])
            try:
                st = open(f'/proc/{pid}/status').read()
                cgt = int(re.search(r'SigCgt:\s*([0-9a-f]+)', st).group(1), 16)
                if cgt & (1 << (signal.SIGTERM - 1)): break
            except Exception: pass
        time.sleep(0.0005)
    delay = random.uniform(0, maxdelay); time.sleep(delay)
    sig = random.choice([signal.SIGTERM, signal.SIGINT])
    os.kill(pid, sig)
    try: rc = p.wait(timeout=20)
    except subprocess.TimeoutExpired:
        p.kill(); print(f'run {run}: HUNG'); bad += 1; continue
    lines = open(trace).read().splitlines()
    tsig = None; events = []
    unfinished = {}
    for l in lines:
        m = ts.match(l)
        if not m: continue
        tid, t, rest = m.group(1), secs(m.group(2), m.group(3), m.group(4)), m.group(5)
        if rest.startswith('--- SIG') and ('SIGTERM' in rest or 'SIGINT' in rest) and tsig is None: tsig = t
        if '<unfinished ...>' in rest:
            unfinished[tid] = (t, rest.replace('<unfinished ...>', '')); continue
        mres = re.match(r'<\.\.\. (\w+) resumed>(.*)', rest)
        if mres and tid in unfinished:
            t, head = unfinished.pop(tid); rest = head + mres.group(2)
        events.append((t, rest))
    # exit status of parvio from strace's "+++ exited with N +++"
    status = None; texit = None
    for l in lines:
        mm = re.search(r'\+\+\+ exited with (\d+) \+\+\+', l)
        if mm:
            status = int(mm.group(1))
            mt = ts.match(l)
            if mt: texit = secs(mt.group(2), mt.group(3), mt.group(4))
    tboard = None
    for t, r in events:
        if r.startswith('connect(') and 'sin_port=htons(5000)' in r and tboard is None: tboard = t
    problems = []; layout = 0
    for t, r in events:
        if tsig is None or t < tsig + 0.003: continue
        if (r.startswith('bind(') or r.startswith('connect(')) and 'AF_INET' in r and (r.rstrip().endswith('= 0') or 'EINPROGRESS' in r):
            problems.append(r)
        writes = (re.match(r'(rename|renameat2?|link|linkat|unlink|unlinkat|mkdir)\(', r) or
                  (r.startswith('openat(') and 'O_CREAT' in r)) and not re.search(r'= -1', r)
        if writes:
            if any(path == settings or path.startswith(settings + '/') for path in re.findall(r'"([^"]*)"', r)): layout += 1
            else: problems.append(r)
    rel = f'{(tsig - events[0][0]) * 1000:.0f} ms after first call' if tsig and events else '?'
    state = 'board before signal' if tboard and tsig and tboard < tsig else 'no board before signal'
    print(f'run {run}: {signal.Signals(sig).name} delay {delay*1000:.0f} ms ({rel}), {state}, exit {status} {(texit - tsig) * 1000 if texit and tsig else -1:.0f} ms after the signal, settings writes {layout}, problems {len(problems)}')
    for pr in problems: print('    ', pr[:200])
    if problems or status != 0: bad += 1
    shutil.rmtree(tmp, ignore_errors=True)
print(f'{bad} of {runs} runs reached outside after the signal or did not exit 0')
