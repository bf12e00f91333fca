"""A small X11 client in pure Python, just enough to time painting.

It asks the X server's DAMAGE extension to report every change of the screen's
contents, and the root window to report windows being created, mapped and
destroyed. The benchmark blocks on this connection, so it learns the moment a
window is first painted without polling the server.
"""
import os
import select
import socket
import struct
import time

CREATE_NOTIFY, DESTROY_NOTIFY, UNMAP_NOTIFY, MAP_NOTIFY, CONFIGURE_NOTIFY = 16, 17, 18, 19, 22
SUBSTRUCTURE_NOTIFY = 1 << 19


def _pad(n):
    return (4 - n % 4) % 4


class XError(Exception):
    pass


class XWatch:
    def __init__(self, display):
        num = display.lstrip(':').split('.')[0]
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect('/tmp/.X11-unix/X' + num)
        self.buf = b''
        self.seq = 0
        self.events = []
        self.sock.sendall(struct.pack('<cxHHHHxx', b'l', 11, 0, 0, 0))
        head = self._read(8)
        status, _, _, _, extra = struct.unpack('<BBHHH', head)
        body = self._read(extra * 4)
        if status != 1:
            raise XError('X server refused the connection: %r' % body[:extra * 4])
        (_, self.id_base, self.id_mask, _, vendor_len, _, screens, formats) = struct.unpack('<IIIIHHBB', body[:22])
        off = 32 + vendor_len + _pad(vendor_len) + 8 * formats
        self.root = struct.unpack('<I', body[off:off + 4])[0]
        self.next_id = 1
        self.windows = {}  # window -> [x, y, w, h], for top-level windows
        # Windows appearing on the root.
        self._request(struct.pack('<BxHIII', 2, 4, self.root, 0x800, SUBSTRUCTURE_NOTIFY))
        # Every change of the screen's contents, as raw rectangles.
        major, first_event = self._query_extension(b'DAMAGE')
        if not major:
            raise XError('the X server has no DAMAGE extension')
        self.damage_major, self.damage_event = major, first_event
        self._reply(self._request(struct.pack('<BBHII', major, 0, 3, 1, 1)))  # QueryVersion 1.1
        damage = self._new_id()
        self._request(struct.pack('<BBHIIBxxx', major, 1, 4, damage, self.root, 0))  # Create, raw rectangles
        self._sync()

    # ---- protocol plumbing
    def _new_id(self):
        xid = self.id_base | (self.next_id & self.id_mask)
        self.next_id += 1
        return xid

    def _read(self, n, timeout=None):
        while len(self.buf) < n:
            if timeout is not None:
                r, _, _ = select.select([self.sock], [], [], timeout)
                if not r:
                    return None
            chunk = self.sock.recv(65536)
            if not chunk:
                raise XError('X connection closed')
            self.buf += chunk
        data, self.buf = self.buf[:n], self.buf[n:]
        return data

    def _request(self, data):
        self.sock.sendall(data)
        self.seq = (self.seq + 1) & 0xFFFF
        return self.seq

    def _next_packet(self, timeout=None):
        """One event, reply or error: (kind, bytes, receipt time)."""
        head = self._read(32, timeout)
        if head is None:
            return None
        t = time.monotonic()
        code = head[0] & 0x7F
        if code == 1:
            extra = struct.unpack('<I', head[4:8])[0] * 4
            return 'reply', head + self._read(extra), t
        if code == 0:
            return 'error', head, t
        return 'event', head, t

    def _reply(self, seq):
        while True:
            kind, data, t = self._next_packet()
            if kind == 'event':
                self._track(data, t)
                self.events.append((data, t))
                continue
            got = struct.unpack('<H', data[2:4])[0]
            if kind == 'error':
                raise XError('X error %d on request %d' % (data[1], got))
            if got == seq:
                return data

    def _sync(self):
        self._reply(self._request(struct.pack('<BxH', 43, 1)))  # GetInputFocus

    def _query_extension(self, name):
        req = struct.pack('<BxHHxx', 98, 2 + (len(name) + _pad(len(name))) // 4, len(name))
        reply = self._reply(self._request(req + name + b'\0' * _pad(len(name))))
        present, major, first_event = reply[8], reply[9], reply[10]
        return (major if present else 0), first_event

    def _track(self, data, t):
        code = data[0] & 0x7F
        if code == CREATE_NOTIFY:
            parent, win, x, y, w, h = struct.unpack('<IIhhHH', data[4:20])
            if parent == self.root:
                self.windows[win] = [x, y, w, h]
        elif code == CONFIGURE_NOTIFY:
            _, win, _, x, y, w, h = struct.unpack('<IIIhhHH', data[4:24])
            if win in self.windows:
                self.windows[win] = [x, y, w, h]
        elif code == DESTROY_NOTIFY:
            win = struct.unpack('<I', data[8:12])[0]
            self.windows.pop(win, None)

    # ---- what the benchmark uses
    def drain(self):
        """Forgets everything reported so far."""
        self._sync()
        self.events.clear()
        while True:
            packet = self._next_packet(timeout=0)
            if packet is None:
                return
            if packet[0] == 'event':
                self._track(packet[1], packet[2])

    def _events(self, timeout):
        """Events in arrival order: those queued while waiting for replies
        first, then the connection's, until `timeout` seconds have passed."""
        deadline = time.monotonic() + timeout
        while self.events:
            yield self.events.pop(0)
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return
            packet = self._next_packet(timeout=left)
            if packet is None:
                return
            kind, data, t = packet
            if kind == 'event':
                self._track(data, t)
                yield data, t

    def wait_event(self, pred, timeout):
        """Blocks until a window event for which pred(code, window, geometry)
        holds; returns (window, geometry), or None on timeout."""
        for data, t in self._events(timeout):
            code = data[0] & 0x7F
            if code in (MAP_NOTIFY, UNMAP_NOTIFY, DESTROY_NOTIFY):
                win = struct.unpack('<I', data[8:12])[0]
                geo = self.windows.get(win)
                if pred(code, win, geo):
                    return win, geo
        return None

    def wait_first_paint(self, width, height, timeout, taller=False):
        """Blocks until a window of this size is mapped and then painted over at
        least half of its area. Returns (receipt time of that damage report,
        window), or None on timeout. `taller`: the window may be taller than
        `height` (a menu bar above the client area)."""
        target = None  # (window, x, y, w, h) of the mapped window
        for data, t in self._events(timeout):
            code = data[0] & 0x7F
            if code == MAP_NOTIFY:
                win = struct.unpack('<I', data[8:12])[0]
                geo = self.windows.get(win)
                if geo and geo[2] == width and (geo[3] >= height if taller else geo[3] == height):
                    target = (win, *geo)
            elif code == self.damage_event and target:
                x, y, w, h = struct.unpack('<hhHH', data[16:24])
                win, tx, ty, tw, th = target
                ix = max(0, min(x + w, tx + tw) - max(x, tx))
                iy = max(0, min(y + h, ty + th) - max(y, ty))
                if ix * iy * 2 >= tw * th:
                    return t, win
        return None

    def close(self):
        self.sock.close()
