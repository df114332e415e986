# Road networks and the route checks shared by the worlds.
import math, random

class Road:
    def __init__(self, axis, c, a, b, w):
        self.axis, self.c, self.a, self.b, self.w = axis, c, a, b, w  # axis 'x': along x at z=c
    def rect(self, shrink=0.0):
        h = self.w / 2 - shrink
        if self.axis == 'x': return (self.a + shrink, self.c - h, self.b - shrink, self.c + h)
        return (self.c - h, self.a + shrink, self.c + h, self.b - shrink)
    def center(self):
        m = (self.a + self.b) / 2
        return (m, self.c) if self.axis == 'x' else (self.c, m)
    def length(self): return self.b - self.a

def in_rect(p, r): return r[0] <= p[0] <= r[2] and r[1] <= p[1] <= r[3]

def rects_overlap(r1, r2, margin=0):
    return not (r1[2] + margin <= r2[0] or r2[2] + margin <= r1[0] or
                r1[3] + margin <= r2[1] or r2[3] + margin <= r1[1])

def junctions(roads):
    out = []
    for r in roads:
        for s in roads:
            if r.axis == 'x' and s.axis == 'z':
                x, z = s.c, r.c
                if r.a - 1 <= x <= r.b + 1 and s.a - 1 <= z <= s.b + 1:
                    out.append((x, z, max(r.w, s.w)))
    return out

def on_road(p, roads, shrink):
    return any(in_rect(p, r.rect(shrink)) for r in roads)

def exits(j, roads, dist):
    """Directions (unit vectors) from junction j along which a road runs at least `dist`."""
    x, z = j[0], j[1]
    out = []
    for d in [(1, 0), (-1, 0), (0, 1), (0, -1)]:
        p = (x + d[0] * dist, z + d[1] * dist)
        for r in roads:
            along = 'x' if d[1] == 0 else 'z'
            if r.axis == along and abs(r.c - (z if along == 'x' else x)) < 1 and in_rect(p, r.rect(0)):
                out.append(d); break
    return out

def seg_points(a, b, step=1.0):
    n = max(1, int(math.dist(a, b) / step))
    return [(a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n) for i in range(n + 1)]

def dist_point_seg(p, a, b):
    ax, az = a; bx, bz = b; px, pz = p
    dx, dz = bx - ax, bz - az
    L = dx * dx + dz * dz
    t = 0 if L == 0 else max(0, min(1, ((px - ax) * dx + (pz - az) * dz) / L))
    return math.hypot(px - (ax + t * dx), pz - (az + t * dz))

def rect_seg_clear(r, a, b, margin):
    # conservative: sample the segment and test expanded rect
    er = (r[0] - margin, r[1] - margin, r[2] + margin, r[3] + margin)
    return not any(in_rect(p, er) for p in seg_points(a, b, 0.5))

def heading(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))

def fail_spots(points, roads, dist=24):
    """Fail volumes on every side road met by the route's segments (corners and straight
    crossings), away from the route."""
    js = junctions(roads)
    spots = []
    segs = list(zip(points, points[1:]))
    for j in js:
        jp = (j[0], j[1])
        if not any(dist_point_seg(jp, a, b) < 1.0 for a, b in segs): continue
        for d in exits(j, roads, dist):
            p = (jp[0] + d[0] * dist, jp[1] + d[1] * dist)
            if all(dist_point_seg(p, a, b) > 10 for a, b in segs):
                spots.append((p, 0 if d[0] == 0 else 90))
    # de-duplicate
    out = []
    for s in spots:
        if not any(math.dist(s[0], o[0]) < 1 for o in out): out.append(s)
    return out

def check_route(name, points, roads, obstacles, fails, shrink=2.0):
    problems = []
    for a, b in zip(points, points[1:]):
        for p in seg_points(a, b, 1.0):
            if not on_road(p, roads, shrink):
                problems.append('%s: segment %s->%s leaves the road at %s' % (name, a, b, p)); break
        for r in obstacles:
            if not rect_seg_clear(r, a, b, 1.5):
                problems.append('%s: segment %s->%s hits obstacle %s' % (name, a, b, r)); break
        for f in fails:
            if dist_point_seg(f, a, b) < 6:
                problems.append('%s: segment %s->%s passes fail volume at %s' % (name, a, b, f))
    return problems
