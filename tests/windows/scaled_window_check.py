#!/usr/bin/env python3
"""Checks one screenshot of the window at a display scale against what the
probe read of it: every picture drawn over the whole of its box (within a
pixel) and looking like its asset at that size, the hover frame on the
banner's edge, no label meeting a text box or a button, and each status
text drawn whole inside txtStatus.

  scaled_window_check.py pictures LOOK SHOT ASSETS SCALE
  scaled_window_check.py frame LOOK SHOT
  scaled_window_check.py apart LOOK
  scaled_window_check.py status LOOK SHOT TEXT

LOOK is the probe's output, SHOT a screenshot of the whole screen (PPM).
Prints a line per fault and exits 1 when there is one."""
import re
import subprocess
import sys
import tempfile

CONTROL = re.compile(r'control (\S+) (\S+) (-?\d+) (-?\d+) (\d+) (\d+) visible=(\d) style=\w+ text="((?:[^"\\]|\\.)*)"')


def read_look(path):
    controls, origin = {}, None
    for line in open(path):
        if line.startswith('client '):
            origin = tuple(map(int, line.split()[1:3]))
        m = CONTROL.match(line)
        if m:
            controls[m[1]] = dict(kind=m[2], rect=tuple(map(int, m.group(3, 4, 5, 6))), visible=m[7] == '1',
                                  text=m[8])
    return origin, controls


class Shot:
    """A PPM screenshot: pixels as (r, g, b) by screen point."""

    def __init__(self, path):
        data = open(path, 'rb').read()
        fields, at = [], 0
        while len(fields) < 4:
            while data[at:at + 1].isspace():
                at += 1
            if data[at:at + 1] == b'#':
                at = data.index(b'\n', at)
                continue
            end = at
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[at:end])
            at = end
        assert fields[0] == b'P6' and fields[3] == b'255', 'not an 8-bit PPM'
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[at + 1:]
        self.path = path

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])


def screen_rect(origin, control):
    x, y, w, h = control['rect']
    return origin[0] + x, origin[1] + y, w, h


def ink_extent(shot, area, is_ink):
    """The bounding box (x0, y0, x1, y1, exclusive) of the points in area
    that is_ink holds for, or None."""
    x, y, w, h = area
    xs, ys = [], []
    for row in range(max(0, y), min(shot.height, y + h)):
        for col in range(max(0, x), min(shot.width, x + w)):
            if is_ink(shot.at(col, row)):
                xs.append(col)
                ys.append(row)
    if not xs:
        return None
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def not_white(pixel):
    return min(pixel) < 235


def similarity(shot, area, reference, size):
    """Normalized RMSE between the shot's area and `reference` resized to
    `size` ("WxH!")."""
    x, y, w, h = area
    with tempfile.TemporaryDirectory() as tmp:
        crop, scaled = f'{tmp}/crop.png', f'{tmp}/scaled.png'
        subprocess.run(['convert', shot.path, '-crop', f'{w}x{h}+{x}+{y}', '+repage', crop], check=True)
        subprocess.run(['convert', reference, '-resize', size, '-depth', '8', scaled], check=True)
        result = subprocess.run(['compare', '-metric', 'RMSE', crop, scaled, 'null:'], capture_output=True, text=True)
        m = re.search(r'\(([0-9.e-]+)\)', result.stderr)
        return float(m[1]) if m else 1.0


def check_pictures(look, shot_path, assets, scale):
    origin, controls = read_look(look)
    shot = Shot(shot_path)
    bad = []
    suffix = '' if scale == '1' else '@2x'
    for name, files in (('imgAd0', [f'banner{n}' for n in range(1, 7)]), ('Image1', ['banknotes'])):
        area = screen_rect(origin, controls[name])
        x, y, w, h = area
        # The box with a margin around it: the drawing may not spill out.
        extent = ink_extent(shot, (x - 8, y - 8, w + 16, h + 16), not_white)
        ext = '.gif' if name == 'imgAd0' else '.jpg'
        best = min(similarity(shot, area, f'{assets}/{f}{suffix}{ext}', f'{w}x{h}!') for f in files)
        if best > 0.06:
            bad.append(f'{name}: the box {w}x{h} does not show its picture at that size (RMSE {best:.3f})')
        if extent is None:
            bad.append(f'{name}: nothing drawn')
            continue
        if name == 'imgAd0':
            want = (x, y, x + w, y + h)
        else:
            # The banknotes lie on white: their drawing must stand where the
            # asset's does, scaled to the box.
            want = reference_extent(f'{assets}/banknotes{suffix}.jpg', w, h, x, y)
        if any(abs(a - b) > 1 for a, b in zip(extent, want)):
            bad.append(f'{name}: drawn over {extent}, its box gives {want}')
    return bad


def reference_extent(reference, w, h, x, y):
    with tempfile.TemporaryDirectory() as tmp:
        scaled = f'{tmp}/scaled.ppm'
        subprocess.run(['convert', reference, '-resize', f'{w}x{h}!', '-depth', '8', scaled], check=True)
        x0, y0, x1, y1 = ink_extent(Shot(scaled), (0, 0, w, h), not_white)
    return x0 + x, y0 + y, x1 + x, y1 + y


def check_frame(look, shot_path):
    origin, controls = read_look(look)
    shot = Shot(shot_path)
    bad = []
    strips = [controls.get(f'Shape1.{side}') for side in ('top', 'bottom', 'left', 'right')]
    if not all(s and s['visible'] for s in strips):
        return ['the frame is not shown over the banner']
    rects = [s['rect'] for s in strips]
    union = (min(r[0] for r in rects), min(r[1] for r in rects), max(r[0] + r[2] for r in rects),
             max(r[1] + r[3] for r in rects))
    bx, by, bw, bh = controls['imgAd0']['rect']
    if union != (bx, by, bx + bw, by + bh):
        bad.append(f'the frame lies at {union}, the banner at {(bx, by, bx + bw, by + bh)}')
    x, y, w, h = screen_rect(origin, controls['imgAd0'])
    for px, py in ((x, y), (x + w - 1, y + h - 1), (x + w // 2, y), (x, y + h // 2)):
        if shot.at(px, py) != (192, 0, 0):
            bad.append(f'the banner edge at {(px - origin[0], py - origin[1])} is {shot.at(px, py)}, not the frame')
    return bad


def check_apart(look):
    _, controls = read_look(look)
    labels = {n: c for n, c in controls.items() if c['kind'] == 'Static' and c['visible']}
    others = {n: c for n, c in controls.items() if c['kind'] in ('Edit', 'Button') and c['visible']}
    bad = []
    for ln, label in labels.items():
        lx, ly, lw, lh = label['rect']
        for on, other in others.items():
            ox, oy, ow, oh = other['rect']
            # Touching counts: a pixel must lie between them.
            if lx <= ox + ow and ox <= lx + lw and ly <= oy + oh and oy <= ly + lh:
                bad.append(f'{ln} {label["rect"]} meets {on} {other["rect"]}')
    return bad


def check_status(look, shot_path, text):
    origin, controls = read_look(look)
    shot = Shot(shot_path)
    box = controls['txtStatus']
    if box['text'] != text:
        return [f'txtStatus reads {box["text"]!r}, expected {text!r}']
    x, y, w, h = screen_rect(origin, box)
    # Inside the box's sunken edge (two pixels at every scale).
    inner = (x + 2, y + 2, w - 4, h - 4)
    extent = ink_extent(shot, inner, lambda p: max(p) < 128)
    if extent is None:
        return [f'{text!r}: nothing drawn in txtStatus']
    left = extent[0] - inner[0]
    right = inner[0] + inner[2] - extent[2]
    # Centred and whole: a cut text starts at the left margin and runs to
    # the right edge.
    if left < 1 or right < 1 or abs(left - right) > 2:
        return [f'{text!r} is not whole in txtStatus: {left} px free on its left, {right} on its right']
    return []


def main():
    command = sys.argv[1]
    if command == 'pictures':
        bad = check_pictures(*sys.argv[2:6])
    elif command == 'frame':
        bad = check_frame(*sys.argv[2:4])
    elif command == 'apart':
        bad = check_apart(sys.argv[2])
    elif command == 'status':
        bad = check_status(*sys.argv[2:5])
    else:
        sys.exit(f'unknown check {command}')
    for line in bad:
        print(f'FAIL: {line}')
    sys.exit(1 if bad else 0)


if __name__ == '__main__':
    main()
