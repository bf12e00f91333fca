#!/usr/bin/env python3
"""The installed game and its Debian package.

    test_install.py install --build B ...   install to a temporary prefix and start the installed game
    test_install.py deb --build B ...       make the .deb with cpack and read its control file

The installed (or unpacked) game is started from an empty working directory,
on the offscreen platform with the dummy audio driver, while the build tree's
generated data and the configured install directory are hidden from it (a
private mount namespace covers them with an empty one), so it can only play if
it finds its pictures and sounds beside itself.
"""
import argparse
import configparser
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print('FAIL: ' + what)
    return ok


def run(argv, **kw):
    return subprocess.run(argv, capture_output=True, text=True, **kw)


def expected_files(args):
    data = ['share/%s/%s' % (args.game_name, f) for f in args.data_files.split(',')]
    return ['bin/' + args.game_name, 'share/applications/%s.desktop' % args.game_name,
            'share/icons/hicolor/48x48/apps/%s.png' % args.game_name] + data


def namespaces_work():
    """Whether this machine lets an ordinary process bind-mount in a private namespace."""
    if not shutil.which('unshare'):
        return False
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        return run(['unshare', '-Urm', 'sh', '-c', 'mount --bind "$1" "$2"', 'sh', a, b]).returncode == 0


def hidden_dirs(args):
    """The places outside the prefix where a game might find data: the build
    tree's and the configured install directory, when this machine has it."""
    return [d for d in (args.data_build_dir, args.data_install_dir) if d and os.path.isdir(d)]


def start_installed(game, cwd, hide, seconds):
    """Runs the installed game for `seconds` with each directory of `hide`
    covered by an empty one. Returns (exit code or None if still running, stderr)."""
    env = {k: v for k, v in os.environ.items() if not k.startswith(('QT_', 'SDL_'))}
    env.update(QT_QPA_PLATFORM='offscreen', SDL_AUDIODRIVER='dummy')
    empty = tempfile.mkdtemp(prefix='rv-empty-')
    script = 'e=$1 c=$2 g=$3; shift 3; for d; do mount --bind "$e" "$d" || exit 99; done; cd "$c" && exec "$g"'
    proc = subprocess.Popen(['unshare', '-Urm', 'sh', '-c', script, 'sh', empty, cwd, game] + list(hide),
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                            start_new_session=True)
    try:
        proc.wait(timeout=seconds)
        code = proc.returncode
    except subprocess.TimeoutExpired:
        code = None
        os.killpg(proc.pid, signal.SIGTERM)
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
    err = proc.stderr.read()
    os.rmdir(empty)
    return code, err


def plays_from(game, cwd, args, where):
    """The game, with every other place hidden, starts and finds its pictures
    and sounds; and without them it says they are missing, so the first check
    could fail."""
    code, err = start_installed(game, cwd, hidden_dirs(args), args.seconds)
    print('%s: %s; stderr:\n%s' % (where, 'still running' if code is None else 'exit %d' % code, err))
    check(code is None or code == 0, '%s: the game ended with exit code %s' % (where, code))
    check(not re.search(r'missing|cannot start|no such file', err, re.I),
          '%s: the game did not find its pictures and sounds' % where)
    check(os.listdir(cwd) == [], 'the game wrote into its working directory: %r' % os.listdir(cwd))
    datadir = os.path.join(os.path.dirname(os.path.dirname(game)), 'share', args.game_name)
    away = datadir + '.away'
    os.rename(datadir, away)
    try:
        code, err = start_installed(game, cwd, hidden_dirs(args), args.seconds)
    finally:
        os.rename(away, datadir)
    # It says so on stderr and in a box that waits for the player.
    check(code in (None, 1) and 'missing' in err,
          '%s: without its data the game did not say so (exit %s): %s' % (where, code, err))


def test_install(args):
    with tempfile.TemporaryDirectory(prefix='rv-prefix-') as prefix, \
            tempfile.TemporaryDirectory(prefix='rv-cwd-') as cwd:
        r = run([args.cmake, '--install', args.build, '--prefix', prefix])
        if not check(r.returncode == 0, 'cmake --install failed:\n' + r.stdout + r.stderr):
            return
        for rel in expected_files(args):
            check(os.path.isfile(os.path.join(prefix, rel)), 'not installed: ' + rel)
        check(os.access(os.path.join(prefix, 'bin', args.game_name), os.X_OK), 'the game is not executable')

        # The menu entry starts the installed program and names an installed icon.
        desktop = os.path.join(prefix, 'share/applications/%s.desktop' % args.game_name)
        if os.path.isfile(desktop):
            entry = configparser.ConfigParser(interpolation=None)
            entry.optionxform = str
            entry.read(desktop)
            e = entry['Desktop Entry'] if entry.has_section('Desktop Entry') else {}
            check(e.get('Type') == 'Application', '.desktop: Type is not Application')
            exec_name = e.get('Exec', '').split()[0] if e.get('Exec') else ''
            check(exec_name == args.game_name, '.desktop: Exec is "%s"' % e.get('Exec'))
            icon = e.get('Icon', '')
            check(icon and glob.glob(os.path.join(prefix, 'share/icons/hicolor/*/apps/%s.*' % icon)),
                  '.desktop: no installed icon named "%s"' % icon)
            check('Game' in e.get('Categories', '').split(';'), '.desktop: not in the Game category')
            if shutil.which('desktop-file-validate'):
                r = run(['desktop-file-validate', desktop])
                check(r.returncode == 0, 'desktop-file-validate: ' + r.stdout + r.stderr)
        icon48 = os.path.join(prefix, 'share/icons/hicolor/48x48/apps/%s.png' % args.game_name)
        if os.path.isfile(icon48):
            with open(icon48, 'rb') as f:
                head = f.read(24)
            size = (int.from_bytes(head[16:20], 'big'), int.from_bytes(head[20:24], 'big'))
            check(head[:8] == b'\x89PNG\r\n\x1a\n' and size == (48, 48), 'the 48x48 icon is %r' % (size,))
        if failures:
            return

        if not namespaces_work():
            print('SKIP: no private mount namespace here, so the build tree\'s data cannot be hidden '
                  'from the installed game')
            return SKIP
        plays_from(os.path.join(prefix, 'bin', args.game_name), cwd, args, 'installed game')


def test_deb(args):
    with tempfile.TemporaryDirectory(prefix='rv-deb-') as out:
        r = run([args.cpack, '-G', 'DEB', '--config', os.path.join(args.build, 'CPackConfig.cmake'), '-B', out])
        if not check(r.returncode == 0, 'cpack failed:\n' + r.stdout + r.stderr):
            return
        debs = glob.glob(os.path.join(out, '*.deb'))
        if not check(len(debs) == 1, 'cpack made %r' % debs):
            return
        deb = debs[0]
        fields = run(['dpkg-deb', '-f', deb, 'Package', 'Depends']).stdout
        print(fields)
        check(re.search(r'^Package: %s$' % re.escape(args.game_name), fields, re.M), 'package name')
        depends = re.search(r'^Depends: (.*)$', fields, re.M)
        names = {d.strip().split()[0] for d in depends.group(1).split(',')} if depends else set()

        # Every package that holds a file the game needs at run time must be a
        # dependency: the libraries it links, the xcb platform plugin and the fonts.
        game = args.game
        needed = []
        for line in run(['ldd', game]).stdout.splitlines():
            m = re.search(r'=> (\S*lib(Qt6Widgets|Qt6Gui|Qt6Core)[^ ]*)', line)
            if m:
                needed.append(m.group(1))
        check(len(needed) == 3, 'ldd found %r' % needed)
        # The sound library is opened while the game runs, not linked.
        for line in run(['ldconfig', '-p']).stdout.splitlines():
            m = re.search(r'^\s*(libSDL2-2\.0\.so\.0) .*=> (\S+)$', line)
            if m:
                needed.append(m.group(2))
        check(sum('SDL2' in n for n in needed) >= 1, 'the sound library was not found: %r' % needed)
        qmake_plugins = run(['qmake6', '-query', 'QT_INSTALL_PLUGINS']).stdout.strip() \
            if shutil.which('qmake6') else ''
        xcb = os.path.join(qmake_plugins or '/usr/lib/%s/qt6/plugins' % run(
            ['dpkg-architecture', '-qDEB_HOST_MULTIARCH']).stdout.strip(), 'platforms/libqxcb.so')
        needed += [xcb, args.font_file]
        for path in needed:
            owner = run(['dpkg', '-S', os.path.realpath(path)])
            if not check(owner.returncode == 0, 'no Debian package holds ' + path):
                continue
            pkg = owner.stdout.split(':')[0].strip()
            check(pkg in names, '%s (for %s) is not among the dependencies' % (pkg, os.path.basename(path)))
        check('fonts-liberation' in names, 'fonts-liberation is not among the dependencies')

        # The package puts the data where the packaged program looks for it.
        root = os.path.join(out, 'root')
        r = run(['dpkg-deb', '-x', deb, root])
        check(r.returncode == 0, 'dpkg-deb -x failed: ' + r.stderr)
        programs = glob.glob(os.path.join(root, '**/bin', args.game_name), recursive=True)
        if not check(len(programs) == 1, 'the package holds %r' % programs):
            return
        datadir = os.path.join(os.path.dirname(os.path.dirname(programs[0])), 'share', args.game_name)
        for f in args.data_files.split(','):
            check(os.path.isfile(os.path.join(datadir, f)), 'not in the package: ' + f)

        # What the player sees: the packaged program, unpacked, plays from there.
        if not namespaces_work():
            print('SKIP: no private mount namespace here, so other copies of the data cannot be hidden '
                  'from the packaged game')
            return SKIP
        with tempfile.TemporaryDirectory(prefix='rv-cwd-') as cwd:
            plays_from(programs[0], cwd, args, 'packaged game')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('what', choices=['install', 'deb'])
    ap.add_argument('--build', required=True)
    ap.add_argument('--cmake', default='cmake')
    ap.add_argument('--cpack', default='cpack')
    ap.add_argument('--game-name', default='rocco-velvet')
    ap.add_argument('--game', help='the built program (for the libraries it links)')
    ap.add_argument('--data-files', required=True, help='comma-separated pictures and sounds')
    ap.add_argument('--data-build-dir', help='the build tree\'s generated data, hidden from the installed game')
    ap.add_argument('--data-install-dir', help='the configured install directory, hidden from the installed game')
    ap.add_argument('--font-file', default='/usr/share/wine/fonts/ms_sans_serif.ttf')
    ap.add_argument('--seconds', type=float, default=4.0)
    args = ap.parse_args()
    result = test_install(args) if args.what == 'install' else test_deb(args)
    if failures:
        print('%d check(s) failed' % len(failures))
        return 1
    return result or 0


if __name__ == '__main__':
    sys.exit(main())
