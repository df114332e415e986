# Writes scene YAML (objects, components, transforms) and turns world poses into a parent's frame.
import math
from vocabulary import check_tag, write_scene

def fmt_num(v):
    if isinstance(v, bool): return 'true' if v else 'false'
    if isinstance(v, int): return str(v)
    r = round(float(v), 3)
    if abs(r) < 5e-4: r = 0.0
    s = ('%.3f' % r).rstrip('0').rstrip('.')
    return s if s not in ('-0', '') else '0'

def fmt(v):
    if isinstance(v, bool): return 'true' if v else 'false'
    if isinstance(v, (int, float)): return fmt_num(v)
    if isinstance(v, str):
        if v == '~': return '~'
        return '"' + v.replace('\\', '\\\\').replace('"', '\\"') + '"'
    if isinstance(v, (list, tuple)):
        return '[' + ', '.join(fmt(x) for x in v) + ']'
    if v is None: return '~'
    raise TypeError(v)

class Raw(str):
    pass

def path(p):  # an unquoted path value
    return Raw(p)

def fmt_val(v):
    if isinstance(v, Raw): return str(v)
    if isinstance(v, list) and v and all(isinstance(x, Raw) for x in v):
        return '[' + ', '.join(v) + ']'
    return fmt(v)

class C:
    def __init__(self, kind, **fields):
        self.kind = kind
        self.fields = fields
    def lines(self, ind):
        items = ['kind: ' + self.kind] + [k + ': ' + fmt_val(v) for k, v in self.fields.items()]
        flow = '{' + ', '.join(items) + '}'
        pad = ' ' * ind
        if len(pad) + 2 + len(flow) <= 100:
            return [pad + '- ' + flow]
        out = [pad + '- kind: ' + self.kind]
        for k, v in self.fields.items():
            if isinstance(v, list) and v and all(isinstance(x, Raw) for x in v) and \
               len(pad) + 4 + len(k) + len(fmt_val(v)) > 100:
                out.append(pad + '  ' + k + ':')
                for x in v:
                    out.append(pad + '    - ' + x)
            else:
                out.append(pad + '  ' + k + ': ' + fmt_val(v))
        return out

class O:
    def __init__(self, name, template=None, tag=None, active=None, pos=None, rot=None,
                 scale=None, comps=None, children=None, comment=None):
        self.name = name; self.template = template; self.tag = tag; self.active = active
        self.pos = pos; self.rot = rot; self.scale = scale
        self.comps = comps or []; self.children = children or []; self.comment = comment
    def add(self, *objs):
        self.children.extend(objs); return self
    def count(self):
        return 1 + sum(c.count() for c in self.children)
    def lines(self, ind):
        pad = ' ' * ind
        out = []
        if self.comment:
            for l in self.comment.split('\n'):
                out.append(pad + '# ' + l)
        head = []
        first = True
        def put(s):
            nonlocal first
            out.append(pad + ('- ' if first else '  ') + s); first = False
        if self.template: put('template: ' + self.template)
        put('name: ' + self.name)
        if self.tag: put('tag: ' + check_tag(self.tag))
        if self.active is not None: put('active: ' + fmt(self.active))
        t = []
        if self.pos is not None: t.append('position: ' + fmt(list(self.pos)))
        if self.rot is not None: t.append('rotation: ' + fmt(list(self.rot)))
        if self.scale is not None: t.append('scale: ' + fmt(list(self.scale)))
        if t: put('transform: {' + ', '.join(t) + '}')
        if self.comps:
            put('components:')
            for c in self.comps: out.extend(c.lines(ind + 4))
        if self.children:
            put('children:')
            for ch in self.children: out.extend(ch.lines(ind + 4))
        return out

# ---- rotations (same conventions as the engine: Euler Z, then X, then Y; +z forward) ----
def qmul(a, b):
    w1, x1, y1, z1 = a; w2, x2, y2, z2 = b
    return (w1*w2 - x1*x2 - y1*y2 - z1*z2, w1*x2 + x1*w2 + y1*z2 - z1*y2,
            w1*y2 - x1*z2 + y1*w2 + z1*x2, w1*z2 + x1*y2 - y1*x2 + z1*w2)
def qaxis(ax, deg):
    r = math.radians(deg) / 2; s = math.sin(r)
    return (math.cos(r), ax[0]*s, ax[1]*s, ax[2]*s)
def qeuler(e):
    return qmul(qmul(qaxis((0,1,0), e[1]), qaxis((1,0,0), e[0])), qaxis((0,0,1), e[2]))
def qconj(q): return (q[0], -q[1], -q[2], -q[3])
def qrot(q, v):
    w, x, y, z = q
    u = (x, y, z)
    def cross(a, b): return (a[1]*b[2]-a[2]*b[1], a[2]*b[0]-a[0]*b[2], a[0]*b[1]-a[1]*b[0])
    t = tuple(2*c for c in cross(u, v))
    ut = cross(u, t)
    return tuple(v[i] + t[i]*w + ut[i] for i in range(3))
def qto_euler(q):
    w, x, y, z = q
    sx = max(-1, min(1, 2*(w*x - y*z)))
    ex = math.asin(sx)
    ey = math.atan2(2*(w*y + x*z), 1 - 2*(x*x + y*y))
    ez = math.atan2(2*(w*z + x*y), 1 - 2*(x*x + z*z))
    return (math.degrees(ex), math.degrees(ey), math.degrees(ez))

def look(eye, target):
    d = [target[i] - eye[i] for i in range(3)]
    yaw = math.degrees(math.atan2(d[0], d[2]))
    pitch = math.degrees(math.atan2(-d[1], math.hypot(d[0], d[2])))
    return (pitch, yaw, 0.0)

class Frame:
    """A parent transform (position + Euler rotation, scale 1) to express world poses locally."""
    def __init__(self, pos, rot):
        self.pos = pos; self.q = qeuler(rot)
    def point(self, p):
        d = tuple(p[i] - self.pos[i] for i in range(3))
        return qrot(qconj(self.q), d)
    def rotation(self, world_euler):
        return qto_euler(qmul(qconj(self.q), qeuler(world_euler)))
