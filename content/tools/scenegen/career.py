# Shots, call panels, checkpoint chains and gates: the pieces every level is made of.
import math, random
from yamlgen import *
from world import *
from models import *

random.seed(2026)

# The sky and haze of each duty's driving cameras: a clear city day, the green gloom under the
# trees, a soft village afternoon.
CITY_SKY = {'background': [0.55, 0.7, 0.88, 1], 'fogStart': 90, 'fogEnd': 480}
FOREST_SKY = {'background': [0.5, 0.62, 0.52, 1], 'fogStart': 30, 'fogEnd': 230}
VILLAGE_SKY = {'background': [0.72, 0.78, 0.85, 1], 'fogStart': 70, 'fogEnd': 380}
NIGHT_SKY = {'background': [0.06, 0.08, 0.16, 1], 'fogStart': 40, 'fogEnd': 220}

def sky_shots(obj, sky):
    """Gives every shot under obj the sky and haze of its world."""
    if obj.template == 'Shot':
        cams = [c for c in obj.comps if c.kind == 'Camera']
        if cams: cams[0].fields.update(sky)
        else: obj.comps.insert(0, C('Camera', **sky))
    for ch in obj.children: sky_shots(ch, sky)
P = path
problems = []

# ------------------------------------------------------------------ shots
STAGE = (0.0, 0.0, 3000.0)   # a stage far from every world, for staged close-ups

def prop_obj(pr, frame, idx):
    name = pr.get('name', 'Prop%d' % idx)
    wp = pr['pos']
    lp = frame.point(wp)
    wr = pr.get('rot', (0, pr.get('yaw', 0), 0))
    lr = frame.rotation(wr)
    comps = []
    if 'anim' in pr:
        an = pr['anim']
        kw = {'times': an['times']}
        if 'pos' in an: kw['positions'] = [list(frame.point(p)) for p in an['pos']]
        if 'yaw' in an: kw['rotations'] = [list(frame.rotation((0, y, 0))) for y in an['yaw']]
        if 'rot' in an: kw['rotations'] = [list(frame.rotation(r)) for r in an['rot']]
        if an.get('loop'): kw['loop'] = True
    if pr.get('template'):
        o = O(name, template=pr['template'], pos=lp, rot=lr, scale=pr.get('scale'))
        if pr.get('color'):
            # the clothes of a figure, the paint of a car (its body and roof)
            parts = ('Body', 'ArmL', 'ArmR') if pr['template'] == 'Figure' else ('Body', 'Roof')
            for part in parts:
                o.children.append(O(part, comps=[C('MeshRenderer', color=list(pr['color']))]))
        o.children.extend(pr.get('parts', []))
    elif 'parts' in pr:
        o = O(name, pos=lp, rot=lr, scale=pr.get('scale'), children=list(pr['parts']))
    elif name.startswith('Fire') and pr.get('shape') == 'cone':
        # flames and smoke, as wide as the prop
        sc = pr.get('scale', (1, 1, 1))
        o = O(name, pos=lp, rot=lr, comps=[C('ParticleEmitter', effect='fire', rate=round(25 * sc[0] * sc[2], 1),
                                              size=round(min(sc[0], 3) * 0.6, 2), spread=round(sc[0] * 0.4, 2))])
    elif name.startswith('Smoke') and pr.get('shape') == 'sphere':
        # a column of smoke rising from there, as wide as the prop
        sc = pr.get('scale', (1, 1, 1))
        o = O(name, pos=lp, rot=lr, comps=[C('ParticleEmitter', effect='smoke', rate=round(5 * sc[0], 1),
                                              size=round(min(sc[0], 5) * 0.7, 2), spread=round(sc[0] * 0.3, 2))])
    else:
        mesh = dict(shape=pr.get('shape', 'box'), color=list(pr.get('color', (0.8, 0.8, 0.8, 1))))
        if pr.get('material'): mesh['material'] = pr['material']
        o = O(name, pos=lp, rot=lr, scale=pr.get('scale', (1, 1, 1)),
              comps=[C('MeshRenderer', **mesh)], children=list(pr.get('parts', [])))
    if 'anim' in pr:
        o.comps.append(C('Animation', **kw))
    if 'voice' in pr:
        clip, volume = pr['voice']
        o.comps.append(C('AudioSource', clip=clip, playOnEnable=True, spatial=True, minDistance=8, volume=volume))
    return o

COP_COLOR = (0.1, 0.12, 0.3, 1)

def person(pos, color=(0.15, 0.2, 0.5, 1), name=None, yaw=0, anim=None):
    # pos is where the feet are; a height between -1 and 0 marks a child (1.1 m tall); an
    # animation's heights below -1 take the figure out of sight under the ground
    child = -1 < pos[1] < 0
    foot = lambda y: y if y <= -1 else 0
    d = {'template': 'Figure', 'pos': (pos[0], foot(pos[1]), pos[2]), 'color': color, 'yaw': yaw}
    if child: d['scale'] = (0.62, 0.62, 0.62)
    if color == COP_COLOR:  # officers wear the peaked cap
        d['parts'] = [M('Cap', pos=(0, 1.79, 0.02), scale=(0.31, 0.1, 0.33), color=(0.08, 0.09, 0.2, 1)),
                      M('Peak', pos=(0, 1.75, 0.17), scale=(0.26, 0.03, 0.12), color=DARK)]
    if name: d['name'] = name
    if anim:
        anim = dict(anim)
        if 'pos' in anim: anim['pos'] = [(p[0], foot(p[1]), p[2]) for p in anim['pos']]
        d['anim'] = anim
    return d

def model(pos, parts, name, yaw=0, anim=None, scale=None, voice=None, voice_volume=0.6):
    """A prop of a shot made of parts (placed about its origin); `voice` names the clip it
    calls out as the shot comes up, heard from where it stands."""
    d = {'pos': pos, 'yaw': yaw, 'parts': parts, 'name': name}
    if anim: d['anim'] = anim
    if voice: d['voice'] = (voice, voice_volume)
    if scale: d['scale'] = scale
    return d

def box(pos, scale, color, name=None, yaw=0, shape='box', anim=None, material=None):
    d = {'shape': shape, 'pos': pos, 'scale': scale, 'color': color, 'yaw': yaw}
    if name: d['name'] = name
    if anim: d['anim'] = anim
    if material: d['material'] = material
    return d

def car(pos, yaw, color, name='Car', anim=None):
    d = {'template': 'CarBody', 'pos': pos, 'yaw': yaw, 'color': color, 'name': name}
    if anim: d['anim'] = anim
    return d

def shot(name, eye, target, text, props=(), fov=None, comment=None):
    rot = look(eye, target)
    fr = Frame(eye, rot)
    comps = [C('Camera', **({'fieldOfView': fov} if fov else {})), C('Label', text=text)]
    if not fov: comps = comps[1:]
    o = O(name, template='Shot', pos=eye, rot=rot, comps=comps, comment=comment)
    for i, pr in enumerate(props):
        o.children.append(prop_obj(pr, fr, i))
    # name clash guard among siblings
    names = [c.name for c in o.children]
    assert len(names) == len(set(names)), (name, names)
    return o

def S(p):  # stage-relative point
    return (STAGE[0] + p[0], STAGE[1] + p[1], STAGE[2] + p[2])

# What stands round the stage, so a close-up is not shot on an empty plain: a street of the
# city, a clearing in the forest. Each is part of its duty's world (only the world of the chosen
# duty is active) and the same for every close-up of that duty; the shots' props keep inside it:
# between the building rows (|z| < 16, |x| < 50) or inside the ring of trees (26 m).
def city_stage_set():
    rnd = random.Random(31)
    parts = [M('PavementN', pos=(0, 0.012, 12.5), scale=(120, 1, 7), color=(0.55, 0.55, 0.56, 1), shape='plane', material='pavement'),
             M('PavementS', pos=(0, 0.012, -12.5), scale=(120, 1, 7), color=(0.55, 0.55, 0.56, 1), shape='plane', material='pavement')]
    parts += [M('Dash%d' % k, pos=(x, 0.015, 0), scale=(3, 1, 0.25), color=(0.92, 0.92, 0.88, 1), shape='plane', material='paint')
              for k, x in enumerate(range(-48, 49, 8))]
    colors = [(0.62, 0.6, 0.56, 1), (0.55, 0.6, 0.68, 1), (0.7, 0.62, 0.5, 1), (0.5, 0.52, 0.55, 1), (0.66, 0.55, 0.48, 1)]
    n = 0
    for side in (1, -1):
        x = -60
        while x < 60:
            w = rnd.choice([14, 18, 22]); h = rnd.choice([10, 14, 18, 24, 30]); d = 16
            n += 1
            parts.append(M('Block%d' % n, pos=(x + w / 2, h / 2, side * (16 + d / 2)), scale=(w, h, d), color=rnd.choice(colors),
                           material='facade', children=window_bands(h)))
            x += w + 3
    # the street's far ends, so a view along it stops at a corner and not at the stage's edge
    for side in (1, -1):
        h = rnd.choice([18, 24])
        n += 1
        parts.append(M('Block%d' % n, pos=(side * 58, h / 2, 0), scale=(12, h, 26), color=rnd.choice(colors), material='facade', children=window_bands(h)))
    return O('CityStageSet', pos=STAGE, comment='Round the stage of the close-ups: a city street between two rows of buildings.', children=parts)

def forest_stage_set():
    rnd = random.Random(47)
    parts = []
    for k in range(36):
        a = 2 * math.pi * k / 36 + rnd.uniform(-0.06, 0.06)
        r = rnd.uniform(27, 48)
        x, z = round(r * math.sin(a), 1), round(r * math.cos(a), 1)
        sc = round(rnd.uniform(0.9, 1.3), 2)
        parts.append(O('Tree%d' % (k + 1), pos=(x, 0, z), rot=(0, rnd.randint(0, 359), 0), scale=(sc, sc, sc), children=[
            M('Trunk', pos=(0, 2, 0), scale=(0.7, 4, 0.7), color=(0.4, 0.26, 0.13, 1), shape='cylinder', material='bark'),
            M('Crown', pos=(0, 4.6, 0), scale=(5.2, 4, 5.2), color=(0.12, 0.36, 0.15, 1), shape='cone', material='leaves'),
            M('CrownTop', pos=(0, 7.4, 0), scale=(3.4, 3.6, 3.4), color=(0.16, 0.45, 0.18, 1), shape='cone', material='leaves')]))
    for k in range(14):
        a = rnd.uniform(0, 2 * math.pi); r = rnd.uniform(24, 30); b = round(rnd.uniform(1.4, 2.6), 1)
        parts.append(M('Bush%d' % (k + 1), pos=(round(r * math.sin(a), 1), b * 0.3, round(r * math.cos(a), 1)), scale=(b, b * 0.8, b),
                       color=(0.2, 0.42, 0.15, 1), shape='sphere', material='leaves'))
    return O('ForestStageSet', pos=STAGE, comment='Round the stage of the close-ups: a clearing in the forest.', children=parts)

def stage_shot(name, eye, target, text, props=(), comment=None, ground=(0.35, 0.55, 0.3, 1)):
    ps = [box(S((0, -0.05, 0)), (120, 0.1, 120), ground, name='Ground')]
    for pr in props:
        pr = dict(pr)
        pr['pos'] = S(pr['pos'])
        if 'anim' in pr and 'pos' in pr['anim']:
            an = dict(pr['anim']); an['pos'] = [S(p) for p in an['pos']]; pr['anim'] = an
        ps.append(pr)
    return shot(name, S(eye), S(target), text, ps, comment=comment)

# The guard at a station gate and his booth, on the right of the driveway as the vehicle comes
# in: `gate` is the middle of the driveway on the barrier's line, `heading` the way in (degrees).
# The booth stands 9 m off the middle and 4 m before the barrier, the guard between it and the
# driveway turned towards the arriving vehicle (as at the briefing's gate).
def gate_guard(prefix, gate, heading, booth_color=(0.88, 0.88, 0.9, 1), roof=(0.12, 0.25, 0.62, 1), material='facade'):
    h = math.radians(heading)
    f, r = (math.sin(h), math.cos(h)), (math.cos(h), -math.sin(h))
    at = lambda a, b: (round(gate[0] + r[0] * a + f[0] * b, 2), round(gate[1] + r[1] * a + f[1] * b, 2))
    bx, bz = at(9, -4)
    gx, gz = at(7, -1.5)
    booth = O(prefix + 'GateHouse', template='Building', pos=(bx, 1.5, bz), rot=(0, heading, 0), scale=(3, 3, 3),
              comps=[C('MeshRenderer', color=list(booth_color), material=material)],
              children=[M('Window', pos=(-0.2, 0.15, 0), scale=(0.7, 0.35, 1.01), color=(0.3, 0.42, 0.55, 1)),
                        M('Roof', pos=(0, 0.55, 0), scale=(1.2, 0.12, 1.2), color=roof)])
    guard = O(prefix + 'Guard', template='Figure', pos=(gx, 0, gz), rot=(0, round(heading - 135, 1), 0),
              children=[O(part, comps=[C('MeshRenderer', color=list(COP_COLOR))]) for part in ('Body', 'ArmL', 'ArmR')] +
                       [M('Cap', pos=(0, 1.79, 0.02), scale=(0.31, 0.1, 0.33), color=(0.08, 0.09, 0.2, 1)),
                        M('Peak', pos=(0, 1.75, 0.17), scale=(0.26, 0.03, 0.12), color=DARK)])
    # the middle of the gate, where the entry shot looks from the held vehicle
    mark = O(prefix + 'GateMark', pos=(gate[0], 0, gate[1]))
    return [booth, guard, mark], (bx - 1.5, bz - 1.5, bx + 1.5, bz + 1.5)

# ------------------------------------------------------------------ UI helpers
def text(name, s, offset=(0, 0), size=(900, 60), fsize=30, anchor=(0.5, 0.5), color=(1, 1, 1, 1), fill=None, tall=None):
    ui = dict(anchor=[anchor[0], anchor[1], 0], offset=[offset[0], offset[1], 0], size=[size[0], size[1], 0])
    if fill: ui['color'] = list(fill)
    if tall:  # (anchor, offset) on a screen taller than wide
        ui.update(tall=True, tallAnchor=[tall[0][0], tall[0][1], 0], tallOffset=[tall[1][0], tall[1][1], 0])
    return O(name, template='Text', comps=[C('UiRect', **ui), C('Label', text=s, size=fsize, color=list(color))])

def btn(name, label, handlers, offset=(0, 0), size=(280, 64), anchor=(0.5, 0.5), color=None,
        interactable=None, extra=()):
    ui = dict(anchor=[anchor[0], anchor[1], 0], offset=[offset[0], offset[1], 0], size=[size[0], size[1], 0])
    if color: ui['color'] = list(color)
    b = dict(label=label, on_press=handlers if len(handlers) > 1 else handlers[0])
    if interactable is not None: b['interactable'] = interactable
    return O(name, template='Btn', comps=[C('UiRect', **ui), C('Button', **b)] + list(extra))

def call_panel(name, who, msg, yes, no):
    return O(name, template='CallPanel', children=[
        O('Title', comps=[C('Label', text=who)]),
        O('Text', comps=[C('Label', text=msg)]),
        O('Accept', comps=[C('Button', on_press='CareerGamePlay.' + yes)]),
        O('Decline', comps=[C('Button', on_press='CareerGamePlay.' + no)]),
        O('Ring', comps=[C('AudioSource', clip='phone', loop=True, playOnEnable=True, volume=0.6)]),
    ])

# ------------------------------------------------------------------ gates
def cp_chain(prefix, pts, after, face_last=None):
    """Checkpoints at pts[1:] (pts[0] is the start). Returns (objects, names). The last one's
    Next is `after` (an object name). A vehicle put back at a checkpoint faces the next one (the
    last faces `face_last` where given, else the way it came in)."""
    objs = []
    names = ['%sCP%d' % (prefix, i) for i in range(1, len(pts))]
    for i in range(1, len(pts)):
        n = names[i - 1]
        nxt = names[i] if i < len(names) else after
        yaw = heading(pts[i - 1], pts[i])
        face = nxt if i < len(names) else face_last
        o = O(n, template='CheckPointGate', pos=(pts[i][0], 0, pts[i][1]), rot=(0, yaw, 0),
              active=True if i == 1 else None,
              comps=[C('CheckPoint', first=P(n + '/Marker'), Next=P(nxt))] +
                    ([C('ResetFacing', toward=P(face))] if face else []))
        objs.append(o)
    return objs, names

def gate(name, tag, p, frm, active=None, color=(0.95, 0.75, 0.1, 1)):
    yaw = heading(frm, p)
    return O(name, template='Gate', tag=tag, pos=(p[0], 0, p[1]), rot=(0, yaw, 0), active=active,
             children=[O('Beacon', pos=(0, 5, 0), scale=(1.2, 10, 1.2),
                         comps=[C('MeshRenderer', shape='cylinder', color=list(color))])])

def route_of(name, prefix, pts, goals, roads, fail_pts=None, blocked=()):
    """A level's route: the checkpoint chain, then its goals (each reached on the line from the
    one before; all but the first active from the start), and "fail" volumes beside the roads
    it leaves. `blocked`: the spots where something stands in the middle of the road (a broken-
    down bus); a fail volume there leaves its tape out where it would run through it. Returns the
    route object, every point of it, and the fail spots."""
    route = O(name)
    if len(goals) == 1:
        cps, names = cp_chain(prefix, pts, goals[0][0], goals[0][0])
        route.add(*cps)
        route.add(gate(goals[0][0], goals[0][1], goals[0][2], pts[-1], active=False))
    else:
        # A station and the finale behind it come up together once the last checkpoint is
        # passed: before that, the finale's volume would stand walled off in its yard, live
        # from the start.
        finale = O(prefix + 'Finale', active=False)
        cps, names = cp_chain(prefix, pts, finale.name, goals[0][0])
        route.add(*cps)
        prev = pts[-1]
        for gname, tag, gp in goals:
            finale.add(gate(gname, tag, gp, prev, active=True))
            prev = gp
        route.add(finale)
    full = list(pts) + [g[2] for g in goals]
    spots = fail_spots(fail_pts or full, roads)
    route.add(*fails(prefix, spots, blocked))
    return route, full, spots

def fails(prefix, spots, blocked=()):
    out = []
    for i, (p, yaw) in enumerate(spots):
        o = O('%sFail%d' % (prefix, i + 1), template='FailVolume', pos=(p[0], 0, p[1]), rot=(0, yaw, 0))
        if any(math.dist(p, b) < 1 for b in blocked):
            # the tape from each kerb up to the obstacle, 4 m left out in the middle
            o.children = [O('Tape', pos=(-4.5, 1, 0), scale=(5, 0.25, 0.25)),
                          O('TapeFar', pos=(4.5, 1, 0), scale=(5, 0.25, 0.25), comps=[C('MeshRenderer', shape='box', color=[0.9, 0.1, 0.1, 1])])]
        out.append(o)
    return out
