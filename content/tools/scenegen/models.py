# Low-poly models built from the primitive shapes: vehicles, people, animals, houses, trees.
# Each returns scene objects (visual parts only: no colliders) placed in its owner's frame.
from yamlgen import *

GLASS = (0.16, 0.2, 0.26, 1)
TINTED = (0.16, 0.2, 0.26, 0.6)   # see-through: the dog in the back seat shows
TYRE = (0.06, 0.06, 0.06, 1)
HUB = (0.6, 0.6, 0.62, 1)
DARK = (0.15, 0.15, 0.16, 1)
LAMP = (1, 0.95, 0.7, 1)
TAIL = (0.8, 0.05, 0.05, 1)
SKIN = (0.86, 0.68, 0.54, 1)

# What a part is made of when its maker does not say: by the part's name.
LAMPS = ('Lamp', 'TailL', 'TailR', 'TailLight', 'Headlight', 'Beacon', 'LightRed', 'LightBlue', 'Red', 'Amber', 'Green', 'Sign')
GLASSES = ('Cabin', 'Windscreen', 'Windows', 'Window', 'Glass', 'Visor', 'Door')
METALS = ('Hub', 'Engine', 'Fork', 'Pole', 'Handlebar', 'BullBar', 'Snorkel', 'Counterweight', 'Post', 'Rest', 'Crane')

def auto_material(name, color):
    if name.startswith(LAMPS): return 'lamp'
    if name.startswith(GLASSES) and name != 'Door' or (name == 'Door' and color == GLASS): return 'glass'
    if name.startswith(METALS): return 'metal'
    return None

def M(name, pos=None, scale=None, color=(0.8, 0.8, 0.8, 1), shape='box', rot=None, children=None, active=None, material=None):
    """One visible part."""
    material = material or auto_material(name, tuple(color))
    fields = dict(shape=shape, color=list(color))
    if material: fields['material'] = material
    return O(name, pos=pos, rot=rot, scale=scale, active=active,
             comps=[C('MeshRenderer', **fields)], children=children)

def made_of(parts, material, keep=()):
    """The parts (and their parts) made of `material`, but for those named in `keep`."""
    for p in parts:
        if p.name not in keep:
            for c in p.comps:
                if c.kind == 'MeshRenderer': c.fields['material'] = material
        made_of(p.children, material, keep)
    return parts

def beacon(part, phase, period=0.6):
    """The part flashes its own colour (drawing only; the game never sees it)."""
    mesh = part.comps[0].fields
    part.comps.append(C('Beacon', color=list(mesh['color']), period=period, phase=phase))
    return part

def light_bar_lamp(part, phase, siren, period=0.5):
    """The part is one lamp of a light bar: dark, flashing its own colour while `siren` sounds;
    without a siren, a dark lamp for good."""
    mesh = part.comps[0].fields
    if not siren:
        mesh['color'] = [round(c * 0.2, 3) for c in mesh['color'][:3]] + mesh['color'][3:]
        return part
    part.comps.append(C('LightBarLamp', color=list(mesh['color']), period=period, phase=phase, siren=path(siren)))
    return part

def wheel_parts(radius, width):
    d = radius * 2
    return [M('Tyre', rot=(0, 0, 90), scale=(d, width, d), color=TYRE, shape='cylinder'),
            M('Hub', rot=(0, 0, 90), scale=(d * 0.55, width * 1.08, d * 0.55), color=HUB, shape='cylinder')]

def lamps(front_z, back_z, y, x):
    return [M('LampL', pos=(-x, y, front_z), scale=(0.38, 0.14, 0.04), color=LAMP),
            M('LampR', pos=(x, y, front_z), scale=(0.38, 0.14, 0.04), color=LAMP),
            M('TailL', pos=(-x, y, back_z), scale=(0.34, 0.14, 0.04), color=TAIL),
            M('TailR', pos=(x, y, back_z), scale=(0.34, 0.14, 0.04), color=TAIL)]

# ---------------------------------------------------------------- the player's vehicles
def police_car_parts(wheel_names, siren=None):
    """The police car about its physics origin (0.7 m above the ground): white with a blue
    stripe, tinted windows, a red and blue light bar that flashes while the chase siren at path
    `siren` sounds (dark without one). Wheel pivots are named as given."""
    white = (0.95, 0.95, 0.97, 1); blue = (0.1, 0.25, 0.7, 1)
    parts = [M('Body', pos=(0, 0.28, 0), scale=(1.85, 0.62, 4.3), color=white, shape='rounded', material='carpaint'),
             M('Hood', pos=(0, 0.62, 1.45), rot=(4, 0, 0), scale=(1.8, 0.08, 1.35), color=white, material='carpaint'),
             M('Stripe', pos=(0, 0.36, 0.1), scale=(1.87, 0.2, 3.2), color=blue, material='carpaint'),
             M('Cabin', pos=(0, 0.88, -0.35), scale=(1.62, 0.5, 2.0), color=TINTED, shape='rounded'),
             M('Roof', pos=(0, 1.16, -0.4), scale=(1.66, 0.07, 1.75), color=white, shape='rounded', material='carpaint'),
             M('LightBar', pos=(0, 1.25, -0.3), scale=(1.2, 0.1, 0.3), color=DARK, children=[
                 light_bar_lamp(M('LightRed', pos=(-0.27, 0.9, 0), scale=(0.44, 1.2, 0.9), color=(0.95, 0.1, 0.1, 1)), 0, siren),
                 light_bar_lamp(M('LightBlue', pos=(0.27, 0.9, 0), scale=(0.44, 1.2, 0.9), color=(0.1, 0.35, 1, 1)), 0.25, siren)]),
             M('BumperF', pos=(0, 0.02, 2.18), scale=(1.9, 0.24, 0.16), color=DARK),
             M('BumperR', pos=(0, 0.02, -2.18), scale=(1.9, 0.24, 0.16), color=DARK),
             M('Grille', pos=(0, 0.25, 2.16), scale=(0.9, 0.2, 0.04), color=DARK)] + lamps(2.16, -2.16, 0.38, 0.62)
    for wn, (wx, wz) in zip(wheel_names, [(-0.85, 1.3), (0.85, 1.3), (-0.85, -1.3), (0.85, -1.3)]):
        parts.append(O(wn, pos=(wx, -0.33, wz), children=wheel_parts(0.36, 0.26)))
    return parts

def bike_lean_parts():
    """The motorbike and its rider about the bike's physics origin; the parent leans in turns."""
    white = (0.95, 0.95, 0.97, 1); blue = (0.1, 0.2, 0.6, 1); jacket = (0.1, 0.12, 0.3, 1)
    hivis = (0.8, 0.92, 0.15, 1); chrome = (0.7, 0.72, 0.75, 1)
    wheel = lambda n, z: O(n, pos=(0, -0.3, z), children=wheel_parts(0.34, 0.14))
    return [
        M('Frame', pos=(0, -0.12, -0.05), scale=(0.28, 0.3, 1.1), color=DARK),
        M('Engine', pos=(0, -0.15, 0.1), scale=(0.42, 0.34, 0.5), color=chrome),
        M('Fork', pos=(0, 0.05, 0.6), rot=(-22, 0, 0), scale=(0.1, 0.8, 0.1), color=chrome),
        M('Fairing', pos=(0, 0.35, 0.62), rot=(-15, 0, 0), scale=(0.56, 0.5, 0.32), color=white, material='carpaint'),
        M('Windscreen', pos=(0, 0.72, 0.7), rot=(-30, 0, 0), scale=(0.5, 0.34, 0.04), color=(0.6, 0.75, 0.9, 0.5)),
        M('Headlight', pos=(0, 0.42, 0.79), scale=(0.22, 0.16, 0.04), color=LAMP),
        M('Handlebar', pos=(0, 0.68, 0.5), scale=(0.72, 0.05, 0.05), color=DARK),
        M('Tank', pos=(0, 0.34, 0.2), scale=(0.44, 0.28, 0.6), color=blue, material='carpaint'),
        M('Seat', pos=(0, 0.3, -0.32), scale=(0.34, 0.12, 0.6), color=DARK),
        M('PannierL', pos=(-0.34, 0.08, -0.58), scale=(0.22, 0.36, 0.52), color=white, material='carpaint'),
        M('PannierR', pos=(0.34, 0.08, -0.58), scale=(0.22, 0.36, 0.52), color=white, material='carpaint'),
        M('Tail', pos=(0, 0.3, -0.78), scale=(0.32, 0.14, 0.36), color=white, material='carpaint'),
        M('TailLight', pos=(0, 0.3, -0.97), scale=(0.2, 0.08, 0.03), color=TAIL),
        wheel('FrontWheel', 0.72), wheel('RearWheel', -0.72),
        # the rider, leaning forward to the bars
        M('Rider', pos=(0, 0.86, -0.12), rot=(14, 0, 0), scale=(0.46, 0.62, 0.3), color=hivis, material='cloth'),
        M('ThighL', pos=(-0.17, 0.42, -0.05), rot=(-8, 0, 0), scale=(0.16, 0.16, 0.5), color=jacket, material='cloth'),
        M('ThighR', pos=(0.17, 0.42, -0.05), rot=(-8, 0, 0), scale=(0.16, 0.16, 0.5), color=jacket, material='cloth'),
        M('ShinL', pos=(-0.23, 0.12, 0.18), scale=(0.14, 0.52, 0.15), color=DARK),
        M('ShinR', pos=(0.23, 0.12, 0.18), scale=(0.14, 0.52, 0.15), color=DARK),
        M('ArmL', pos=(-0.26, 0.92, 0.2), rot=(30, 0, 0), scale=(0.12, 0.12, 0.58), color=hivis, material='cloth'),
        M('ArmR', pos=(0.26, 0.92, 0.2), rot=(30, 0, 0), scale=(0.12, 0.12, 0.58), color=hivis, material='cloth'),
        M('Helmet', pos=(0, 1.34, -0.02), scale=(0.32, 0.34, 0.34), color=white, shape='sphere', material='carpaint'),
        M('Visor', pos=(0, 1.33, 0.13), scale=(0.25, 0.11, 0.06), color=DARK, material='glass'),
    ]

def dog_parts(fur=(0.55, 0.35, 0.15, 1), head=True, body=True):
    """Rex, the German shepherd: body, legs and tail, and the head with snout and ears."""
    dark = (0.2, 0.13, 0.08, 1)
    out = []
    if body:
        out += [M('DogBody', pos=(0, 0.5, 0), scale=(0.3, 0.3, 0.7), color=fur),
                M('Saddle', pos=(0, 0.6, -0.05), scale=(0.31, 0.12, 0.5), color=dark),
                M('Tail', pos=(0, 0.6, -0.48), rot=(-40, 0, 0), scale=(0.06, 0.06, 0.34), color=dark)]
        for k, (x, z) in enumerate([(-0.1, 0.26), (0.1, 0.26), (-0.1, -0.26), (0.1, -0.26)]):
            out.append(M('Leg%d' % (k + 1), pos=(x, 0.18, z), scale=(0.08, 0.36, 0.08), color=fur))
    if head:
        out += [M('DogHead', pos=(0, 0.74, 0.42), scale=(0.24, 0.24, 0.28), color=fur),
                M('Snout', pos=(0, 0.69, 0.6), scale=(0.13, 0.12, 0.16), color=dark),
                M('EarL', pos=(-0.08, 0.9, 0.38), rot=(0, 0, -10), scale=(0.06, 0.12, 0.06), color=dark),
                M('EarR', pos=(0.08, 0.9, 0.38), rot=(0, 0, 10), scale=(0.06, 0.12, 0.06), color=dark)]
    return made_of(out, 'fur')

# ---------------------------------------------------------------- animals
def tiger_parts(scale=1.25):
    """A tigress about her feet (2.6 m long at scale 1, facing +z): orange with black bands, white
    belly; drawn a quarter larger than life so she reads at a glance from the car."""
    return [O('TigerModel', scale=(scale, scale, scale), children=made_of(tiger_body(), 'fur', keep=('Nose',)))]

def tiger_body():
    orange = (0.95, 0.55, 0.1, 1); black = (0.08, 0.06, 0.05, 1); white = (0.95, 0.92, 0.85, 1)
    out = [M('Body', pos=(0, 0.82, 0), scale=(0.8, 0.68, 1.8), color=orange),
           M('Belly', pos=(0, 0.52, 0), scale=(0.62, 0.14, 1.5), color=white)]
    for k, z in enumerate((-0.6, -0.2, 0.2, 0.55)):
        out.append(M('Band%d' % (k + 1), pos=(0, 0.86, z), scale=(0.82, 0.66, 0.1), color=black))
    out += [M('Head', pos=(0, 1.08, 1.1), scale=(0.56, 0.5, 0.5), color=orange),
            M('Muzzle', pos=(0, 0.98, 1.38), scale=(0.32, 0.22, 0.16), color=white),
            M('Nose', pos=(0, 1.06, 1.47), scale=(0.1, 0.07, 0.04), color=black),
            M('EarL', pos=(-0.2, 1.37, 1.05), scale=(0.13, 0.13, 0.06), color=black),
            M('EarR', pos=(0.2, 1.37, 1.05), scale=(0.13, 0.13, 0.06), color=black),
            M('Tail', pos=(0, 0.98, -1.25), rot=(-35, 0, 0), scale=(0.09, 0.09, 0.9), color=orange),
            M('TailTip', pos=(0, 1.22, -1.6), rot=(-35, 0, 0), scale=(0.1, 0.1, 0.2), color=black)]
    for k, (x, z) in enumerate([(-0.26, 0.65), (0.26, 0.65), (-0.26, -0.65), (0.26, -0.65)]):
        out.append(M('Leg%d' % (k + 1), pos=(x, 0.28, z), scale=(0.2, 0.56, 0.22), color=orange))
    return out

def monkey_parts(scale=1.0):
    return made_of(monkey_body(scale), 'fur', keep=('Face',))

def monkey_body(scale):
    """A macaque on all fours about its feet, facing +z."""
    fur = (0.42, 0.28, 0.16, 1); face = (0.85, 0.6, 0.5, 1)
    s = lambda v: tuple(c * scale for c in v)
    out = [M('Body', pos=s((0, 0.5, 0)), rot=(-12, 0, 0), scale=s((0.38, 0.4, 0.6)), color=fur),
           M('Head', pos=s((0, 0.78, 0.36)), scale=s((0.3, 0.3, 0.3)), color=fur, shape='sphere'),
           M('Face', pos=s((0, 0.76, 0.5)), scale=s((0.2, 0.18, 0.05)), color=face),
           M('EarL', pos=s((-0.16, 0.82, 0.34)), scale=s((0.08, 0.1, 0.04)), color=face, shape='sphere'),
           M('EarR', pos=s((0.16, 0.82, 0.34)), scale=s((0.08, 0.1, 0.04)), color=face, shape='sphere'),
           M('Tail', pos=s((0, 0.62, -0.42)), rot=(-50, 0, 0), scale=s((0.06, 0.06, 0.45)), color=fur)]
    for k, (x, z) in enumerate([(-0.13, 0.22), (0.13, 0.22), (-0.13, -0.2), (0.13, -0.2)]):
        out.append(M('Leg%d' % (k + 1), pos=s((x, 0.17, z)), scale=s((0.09, 0.36, 0.09)), color=fur))
    return out

# ---------------------------------------------------------------- buildings and roads
def window_bands(h, floor=3.4, glass=(0.3, 0.42, 0.55, 1), roof=(0.35, 0.35, 0.38, 1)):
    """Ribbon windows round a block of height h, in the block's unit-cube frame (it is scaled)."""
    # The rows of windows are drawn into the walls themselves (a facade); this adds the parapet.
    return [M('Parapet', pos=(0, 0.5, 0), scale=(1.02, 0.5 / h, 1.02), color=roof)]

def house_parts(w, d, h, wall, roof, door=(0.35, 0.22, 0.12, 1)):
    """The parts of a village house about its ground centre, the front (door) towards -z: a gable
    roof whose ridge runs along the front, windows either side of the door and a chimney."""
    win = (0.25, 0.35, 0.45, 1)
    return [M('Roof', pos=(0, h + 1.3, 0), rot=(0, 90, 0), scale=(d + 1, 2.6, w + 1), color=roof, material='roof'),
            M('Door', pos=(0, 1.05, -d / 2 - 0.03), scale=(1.2, 2.1, 0.08), color=door),
            M('WindowL', pos=(-w / 4 - 0.5, h * 0.55, -d / 2 - 0.03), scale=(1.4, 1.1, 0.06), color=win),
            M('WindowR', pos=(w / 4 + 0.5, h * 0.55, -d / 2 - 0.03), scale=(1.4, 1.1, 0.06), color=win),
            M('Chimney', pos=(w / 4, h + 2.2, d / 5), scale=(0.8, 2, 0.8), color=(0.5, 0.3, 0.25, 1))]

def barrier_parts(arm=(0.9, 0.15, 0.15, 1), stripe=(0.97, 0.97, 0.97, 1)):
    """A station barrier about its pivot: a striped arm 10 m long reaching along +x, and the post
    with its housing and a counterweight behind the pivot."""
    stripes = [M('Stripe%d' % (k + 1), pos=(-0.4 + 0.2 * k, 0, 0), scale=(0.1, 1.04, 1.04), color=stripe) for k in range(5)]
    return [O('Arm', pos=(5, 0, 0), scale=(10, 0.22, 0.22), comps=[C('MeshRenderer', color=list(arm))], children=stripes),
            M('Counterweight', pos=(-0.7, 0, 0), scale=(0.9, 0.32, 0.32), color=DARK),
            M('Post', pos=(0, -0.55, 0), scale=(0.55, 1.1, 0.55), color=(0.25, 0.25, 0.28, 1)),
            M('Housing', pos=(0, 0.1, 0), scale=(0.7, 0.45, 0.5), color=arm),
            M('Rest', pos=(9.6, -0.55, 0), scale=(0.2, 1.1, 0.2), color=(0.25, 0.25, 0.28, 1))]

def bus_parts(paint=(0.95, 0.65, 0.1, 1)):
    """A city bus about its ground centre, 11 m long along z, the front at +z."""
    out = [M('Shell', pos=(0, 1.8, 0), scale=(2.9, 2.9, 11), color=paint, material='carpaint'),
           M('Windows', pos=(0, 2.45, -0.3), scale=(2.95, 0.95, 9.6), color=GLASS),
           M('Windscreen', pos=(0, 2.1, 5.51), scale=(2.6, 1.6, 0.04), color=GLASS),
           M('Sign', pos=(0, 3.05, 5.52), scale=(1.8, 0.3, 0.04), color=(1, 0.6, 0.1, 1)),
           M('Stripe', pos=(0, 1.3, 0), scale=(2.96, 0.2, 11.02), color=(0.95, 0.95, 0.95, 1)),
           M('Door', pos=(1.47, 1.6, 4.1), scale=(0.04, 2.2, 1.2), color=GLASS),
           M('RoofUnit', pos=(0, 3.35, -2), scale=(1.8, 0.22, 3), color=(0.8, 0.8, 0.8, 1)),
           M('BumperF', pos=(0, 0.55, 5.55), scale=(2.9, 0.3, 0.12), color=DARK),
           M('LampL', pos=(-1.1, 0.9, 5.52), scale=(0.35, 0.18, 0.04), color=LAMP),
           M('LampR', pos=(1.1, 0.9, 5.52), scale=(0.35, 0.18, 0.04), color=LAMP)]
    for k, (x, z) in enumerate([(-1.3, 3.6), (1.3, 3.6), (-1.3, -3.4), (1.3, -3.4)]):
        out.append(O('Wheel%d' % (k + 1), pos=(x, 0.5, z), children=wheel_parts(0.5, 0.32)))
    return out

def traffic_light_parts(cycle, green_from, amber_from):
    """A traffic light about its foot, its lamps facing +z: pole, head, red, amber and green.
    The lamps take turns with the loop of the animation at path `cycle` (drawing only): red from
    its start, green from `green_from` seconds, amber from `amber_from` to its end."""
    def lamp(name, y, color):
        part = M(name, pos=(0, y, 0.16), scale=(0.24, 0.24, 0.06), color=color, shape='cylinder', rot=(90, 0, 0))
        part.comps.append(C('TrafficLamp', lamp=name.lower(), color=list(color), greenFrom=green_from,
                            amberFrom=amber_from, cycle=path(cycle)))
        return part
    return [M('Pole', pos=(0, 2, 0), scale=(0.16, 4, 0.16), color=DARK, shape='cylinder'),
            M('Head', pos=(0, 4.5, 0), scale=(0.42, 1.2, 0.3), color=(0.12, 0.12, 0.12, 1)),
            lamp('Red', 4.88, (0.95, 0.1, 0.08, 1)),
            lamp('Amber', 4.5, (1, 0.62, 0.08, 1)),
            lamp('Green', 4.12, (0.1, 0.9, 0.3, 1))]

def jeep_parts():
    """What makes a car body a jeep: a canvas top, a spare wheel at the back, a bull bar."""
    return [O('Top', pos=(0, 1.72, -0.4), scale=(1.82, 0.16, 2.4), comps=[C('MeshRenderer', color=[0.1, 0.3, 0.12, 1])]),
            O('Cabin', comps=[C('MeshRenderer', color=list(GLASS))]),
            O('Spare', pos=(0, 1.0, -2.32), children=[M('Tyre', rot=(90, 0, 0), scale=(0.76, 0.24, 0.76), color=TYRE, shape='cylinder'),
                                                     M('Hub', rot=(90, 0, 0), scale=(0.4, 0.26, 0.4), color=HUB, shape='cylinder')]),
            M('BullBar', pos=(0, 0.75, 2.32), scale=(1.5, 0.55, 0.08), color=DARK),
            M('Snorkel', pos=(0.85, 1.45, 1.0), scale=(0.1, 0.9, 0.1), color=DARK)]
