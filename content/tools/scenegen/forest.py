# The forest world and its five levels.
from traffic import *

FW = 10
forest_roads = [Road('z', 0, -146, 146, FW), Road('x', -60, -150, 140, FW), Road('x', 80, -140, 150, FW),
                Road('z', -100, -60, 80, FW), Road('z', 100, -60, 80, FW)]
CAR_START = (0, -130)
TIGER_PTS = [[-40, 0, 82], [70, 0, 82]]
MONKEY_PTS = [[-40, 0, -58], [90, 0, -58]]

def forest_world():
    w = O('ForestMode', active=False, comment='The forest: a road through the trees with two crossings, a ranger track each side\nand the two forest stations at the ends of the south and north roads.')
    w.add(O('Ambience', comps=[C('AudioSource', clip='ambience:forest', loop=True, playOnEnable=True, volume=0.8)]))
    w.add(O('ForestSun', rot=(42, 70, 0), comps=[C('Light', color=[0.92, 0.97, 0.82, 1], intensity=0.85, ambient=[0.3, 0.38, 0.32, 1])]))
    w.add(O('ForestGround', template='Building', pos=(0, -0.5, 0), scale=(360, 1, 360),
            comps=[C('MeshRenderer', color=[0.22, 0.38, 0.18, 1], material='grass')]))
    roads = O('ForestRoads')
    for i, r in enumerate(forest_roads):
        cx, cz = r.center()
        sc = (r.length(), 1, r.w) if r.axis == 'x' else (r.w, 1, r.length())
        roads.add(O('Track%d' % (i + 1), template='Road', pos=(cx, 0.02, cz), scale=sc,
                    comps=[C('MeshRenderer', color=[0.42, 0.35, 0.25, 1], material='dirt')]))
    for i, j in enumerate(junctions(forest_roads)):
        roads.add(O('Crossing%d' % (i + 1), template='Junction', pos=(j[0], 0.03, j[1]), scale=(10, 1, 10),
                    comps=[C('MeshRenderer', color=[0.45, 0.38, 0.28, 1], material='dirt')]))
    w.add(roads)
    obstacles = []
    # forest stations: station 1F at the west end of the south road, 2F at the east end of the north road
    st = O('ForestStations')
    for k, (x, z, sgn, bar) in enumerate([(-150, -60, -1, 'barrieranimatorstation1F'), (150, 80, 1, 'barrieranimatorstation2F')]):
        k1 = k + 1
        st.add(O('ForestStation%dHouse' % k1, template='Building', pos=(x + sgn * 10, 3, z), scale=(12, 6, 24),
                 comps=[C('MeshRenderer', color=[0.5, 0.34, 0.2, 1], material='bark')],
                 children=[M('Roof', pos=(0, 0.75, 0), scale=(1.2, 0.5, 1.06), color=(0.25, 0.32, 0.18, 1), shape='wedge', material='roof'),
                           M('Door', pos=(-sgn * 0.505, -0.17, 0), scale=(0.02, 0.4, 0.08), color=(0.3, 0.18, 0.1, 1)),
                           M('WindowA', pos=(-sgn * 0.505, 0.05, -0.25), scale=(0.02, 0.22, 0.08), color=(0.3, 0.4, 0.45, 1)),
                           M('WindowB', pos=(-sgn * 0.505, 0.05, 0.25), scale=(0.02, 0.22, 0.08), color=(0.3, 0.4, 0.45, 1))]))
        obstacles.append((x + sgn * 10 - 6, z - 12, x + sgn * 10 + 6, z + 12))
        bx = sgn * 124
        st.add(O(bar, pos=(bx, 1.1, z - 5), rot=(0, -90, 0) if sgn < 0 else (0, -90, 0), comps=[
            C('Animation', enabled=False, times=[0, 2], rotations=[[0, -90, 0], [0, -90, 80]])],
            children=barrier_parts(arm=(0.95, 0.8, 0.1, 1), stripe=(0.1, 0.1, 0.1, 1))))
        guard, booth_rect = gate_guard('ForestStation%d' % k1, (bx, z), 90 if sgn > 0 else -90,
                                       booth_color=(0.5, 0.34, 0.2, 1), roof=(0.25, 0.32, 0.18, 1), material='bark')
        obstacles.append(booth_rect)
        st.add(*guard)
        for side in (-1, 1):
            st.add(O('ForestStation%dFence%s' % (k1, 'S' if side < 0 else 'N'), template='Building', pos=(bx, 1, z + side * 21),
                     scale=(0.5, 2, 30), comps=[C('MeshRenderer', color=[0.35, 0.25, 0.15, 1], material='bark')]))
            obstacles.append((bx - 0.25, z + side * 21 - 15, bx + 0.25, z + side * 21 + 15))
    w.add(st)
    # trees, kept 9 m from every road's centre line and out of the station yards
    trees = O('Trees')
    n = 0
    keep_clear = [(-165, -80, -118, -40), (118, 60, 165, 100), (40, -95, 90, -70)]
    for gx in range(-160, 161, 17):
        for gz in range(-160, 161, 17):
            x = gx + random.uniform(-4, 4); z = gz + random.uniform(-4, 4)
            if any(in_rect((x, z), r.rect(-9)) for r in forest_roads): continue
            if any(in_rect((x, z), k) for k in keep_clear): continue
            n += 1
            k = round(random.uniform(0.85, 1.2), 2)
            kind = 'LeafyTree' if random.random() < 0.3 else 'Tree'
            trees.add(O('Tree%d' % n, template=kind, pos=(round(x, 1), 0, round(z, 1)), rot=(0, random.randint(0, 359), 0), scale=(k, k, k)))
            obstacles.append((x - 0.6 * k, z - 0.6 * k, x + 0.6 * k, z + 0.6 * k))
            # undergrowth beside every other tree (no collider)
            if n % 2 == 0:
                bx, bz = x + random.uniform(-5, 5), z + random.uniform(-5, 5)
                if not any(in_rect((bx, bz), r.rect(-7)) for r in forest_roads):
                    b = round(random.uniform(1.2, 2.4), 1)
                    trees.add(O('Bush%d' % n, template='Bush', pos=(round(bx, 1), b * 0.3, round(bz, 1)), scale=(b, b * 0.8, b)))
    w.add(trees)
    # the tiger's cub waits by the north road; the dog rides in the police car (playerCar/Dog)
    w.add(O('tigerchild', pos=(-44, 0, 88.5), rot=(0, 200, 0), scale=(0.42, 0.42, 0.42),
            comment='The tiger cub by the north road: the rangers take it when its mother is caught.',
            children=tiger_parts()))
    w.add(forest_stage_set())
    return w, obstacles

def animal(name, tag, pts, path_name, color, size, comment, children=()):
    # path follower and gait both off until the chase; the gait only sways the heading
    return O(name, tag=tag, pos=tuple(pts[0]), rot=(0, 90, 0), comment=comment, comps=[
        C('Rigidbody', isKinematic=True, useGravity=False),
        C('BoxCollider', size=[size[0], size[1], size[2]], center=[0, size[1] / 2, 0]),
        C('PathFollower', enabled=False, path=P(path_name), speed=7 if 'Tiger' in tag else 6, loop=False),
        C('Animation', enabled=False, times=[0, 0.25, 0.5], rotations=[[0, 86, 0], [0, 94, 0], [0, 86, 0]], loop=True),
        # her voice as she runs: heard only while she moves, so from the chase until she is caught
        C('AudioSource', clip='tiger:chase' if 'Tiger' in tag else 'monkey:chase', loop=True, playOnEnable=True,
          spatial=True, whileMoving=True, minDistance=20, maxDistance=150, volume=0.9)],
        children=(tiger_parts() if 'Tiger' in tag else monkey_parts(1.6)) + list(children))

def forest_level(i, pts, goals, story, stuff=(), fail_pts=None):
    lvl = O('ForestLevel%d' % i, active=False)
    route, full, spots = route_of('ForestRoute%d' % i, 'F%d' % i, pts, goals, forest_roads, fail_pts)
    lvl.add(route)
    for s in stuff: lvl.add(s)
    lvl.add(O('ForestStory%d' % i, children=story))
    sky_shots(lvl, FOREST_SKY)
    return lvl, full, [s[0] for s in spots]

RANGER = (0.3, 0.35, 0.15, 1)

def car_start_shot(name, said):
    x, z = CAR_START
    return shot(name, (x - 6, 2.4, z + 8), (x, 1, z), said)

def dog_shot(name, said, bark=False):
    """Rex on the grass by his car; with `bark` he barks as the shot comes up."""
    o = stage_shot(name, (1.5, 1.0, -2), (0, 0.5, 0.5), said,
                      [model((0, 0, 0.5), dog_parts(head=False), 'Rex'),
                       model((0, 0, 0.5), dog_parts(body=False), 'RexHead',
                             anim={'times': [0, 0.5, 1], 'pos': [(0, 0, 0.5), (0, 0.08, 0.55), (0, 0, 0.5)], 'loop': True}),
                       box((0.3, 0.1, 1.6), (0.5, 0.2, 0.3), (0.75, 0.6, 0.4, 1), name='Bowl', shape='cylinder'),
                       # his car behind him, the way he came
                       model((-2.6, 0.7, 4.2), police_car_parts(['FL', 'FR', 'BL', 'BR']), 'PoliceCar', yaw=70)],
                      ground=(0.22, 0.38, 0.18, 1))
    if bark:
        o.children.append(O('Bark', comps=[C('AudioSource', clip='bark', playOnEnable=True, volume=0.8)]))
    return o

def ranger_station(name, said):
    return stage_shot(name, (2.5, 1.8, -3), (0, 1.2, 2), said,
                      [box((0, 2, 5), (10, 4, 0.4), (0.45, 0.3, 0.18, 1), name='Wall'), box((0, 0.45, 1.5), (2.5, 0.9, 1), (0.4, 0.28, 0.15, 1), name='Desk'),
                       person((0, 0, 2.6), RANGER, name='Ranger', yaw=180), box((0.4, 1.65, 2.3), (0.08, 0.15, 0.02), (0.1, 0.1, 0.1, 1), name='Radio')],
                      ground=(0.22, 0.38, 0.18, 1))

def forest_aerial(name, target, said, dist=90, height=50, yaw=200, props=()):
    e = (target[0] + dist * math.sin(math.radians(yaw)), height, target[1] + dist * math.cos(math.radians(yaw)))
    return shot(name, e, (target[0], 0, target[1]), said, props)

# The forest fire on the east ridge, seen from the air: flames with their smoke.
# Seen from far above: low flames under thick columns of smoke (dense flames from that far are
# only white dots).
RIDGE_FIRE = [box((x, 1, z), (3, 3, 3), (1, 0.4, 0.05, 1), name='FireRidge%d' % k, shape='cone')
              for k, (x, z) in enumerate([(118, 18), (124, 30), (114, 36)])] + \
             [box((x, 4, z), (14, 14, 14), (0.3, 0.3, 0.3, 1), name='SmokeRidge%d' % k, shape='sphere')
              for k, (x, z) in enumerate([(118, 18), (124, 30), (114, 36)])]

GRASS = (0.22, 0.38, 0.18, 1)

def road_shot(name, eye, target, said, props):
    """A staged close-up on a forest road: a dirt track along x (at z 2) through the grass."""
    track = box((0, 0.01, 2), (120, 1, 8), (0.42, 0.35, 0.25, 1), name='Track', shape='plane', material='dirt')
    return stage_shot(name, eye, target, said, [track] + list(props), ground=GRASS)

def tree_props(spots):
    out = []
    for k, (x, z) in enumerate(spots):
        out.append({'template': 'Tree', 'pos': (x, 0, z), 'name': 'Tree%d' % k})
    return out

def build_forest():
    levels, checks = [], []
    # ---------------- forest level 1: lost hikers, brought to forest station 1
    pts = [CAR_START, (0, 80), (-100, 80), (-100, -60)]
    goals = [('ForestStation1Gate', 'StationBarrier1F', (-110, -60)), ('HikersSafe', 'CompleteForest1', (-140, -60))]
    story = [
        forest_aerial('Scene011Level1F', (0, 0), 'Dawn over the Green Valley forest reserve.', dist=95, height=40, yaw=200),
        stage_shot('Scene1Level1F', (4, 2, -5), (0, 1.2, 2), 'Yesterday two hikers, Anil and Sara, left the trail to photograph a rare bird.',
                   [person((-0.8, 0, 2), (0.7, 0.2, 0.2, 1), name='Anil', anim={'times': [0, 17], 'pos': [(-0.8, 0, 2), (-2, 0, 10)]}),
                    person((0.8, 0, 2), (0.2, 0.5, 0.7, 1), name='Sara', anim={'times': [0, 17], 'pos': [(0.8, 0, 2), (0, 0, 10)]})] + tree_props([(-5, 6), (4, 8), (-2, 14), (6, 15)]),
                   ground=(0.22, 0.38, 0.18, 1)),
        stage_shot('Scene2Level1F', (0, 1.5, -4), (0, 0.8, 2), 'Night fell, their phone died, and they could not find the way back.',
                   [person((-0.6, 0, 2), (0.7, 0.2, 0.2, 1), name='Anil', yaw=180), person((0.6, 0, 2), (0.2, 0.5, 0.7, 1), name='Sara', yaw=180),
                    box((0, 0.2, 0.8), (0.5, 0.4, 0.5), (1, 0.5, 0.1, 1), name='FireCamp', shape='cone')] + tree_props([(-4, 5), (4, 5)]),
                   ground=(0.08, 0.12, 0.08, 1)),
        ranger_station('Scene3Level1F', "Forest Station 1: 'Two hikers have not come back from the north woods.'"),
        call_panel('PoliceCalling1F', 'Forest Station 1 calling', 'Two hikers are lost near the north road. Drive up the main road, search along the north and west tracks, and bring them to Forest Station 1 in the west.', 'yes1F', 'no1F'),
        car_start_shot('Scene4Level2D1', "'Understood. Starting the search with Rex.' Follow the checkpoints north."),
        dog_shot('Scene44Level1F', 'Rex, the police dog, sniffs the air and wags his tail.', bark=True),
        shot('Scene5Level1F', (-128, 4, -48), (-140, 1, -60), 'At Forest Station 1 the hikers are safe at last.',
             [person((-143, 0, -56), (0.7, 0.2, 0.2, 1), name='Anil'), person((-143, 0, -54), (0.2, 0.5, 0.7, 1), name='Sara')]),
        stage_shot('Scene6Level1F', (3, 1.8, -3), (0.5, 1, 1.5), 'The ranger brings blankets and hot tea.',
                   [person((-0.8, 0, 1.5), (0.7, 0.2, 0.2, 1), name='Anil', yaw=180), person((0.8, 0, 1.5), (0.2, 0.5, 0.7, 1), name='Sara', yaw=180),
                    person((1.9, 0, 1.9), RANGER, name='Ranger', yaw=-90, anim={'times': [0, 3], 'pos': [(2.6, 0, 3.4), (1.9, 0, 1.9)]}),
                    box((1.45, 1.0, 1.9), (0.4, 0.22, 0.45), (0.65, 0.2, 0.15, 1), name='Blankets', anim={'times': [0, 3], 'pos': [(2.15, 1.0, 3.4), (1.45, 1.0, 1.9)]}),
                    box((0.55, 1.1, 1.55), (0.1, 0.12, 0.1), (0.9, 0.9, 0.85, 1), name='Tea', shape='cylinder')], ground=(0.45, 0.35, 0.25, 1)),
        stage_shot('Scene7Level1F', (1.5, 1.7, -2), (0, 1.4, 1.5), "Sara: 'We thought we would spend another night out there. Thank you!'",
                   [person((0, 0, 1.5), (0.2, 0.5, 0.7, 1), name='Sara', yaw=180)], ground=(0.45, 0.35, 0.25, 1)),
        dog_shot('Scene8Level1F', 'Rex gets a well-earned biscuit. Good boy!', bark=True),
    ]
    l, full, f = forest_level(1, pts, goals, story)
    levels.append(l); checks.append(('forest level 1', full, f))

    # ---------------- forest level 2: the poachers' camp
    pts = [CAR_START, (0, 80), (100, 80), (100, -60)]
    goals = [('PoacherCamp', 'CompleteForest2', (64, -60))]
    camp = O('PoacherCampSite', children=[
        O('Tent1', template='Prop', pos=(58, 1, -78), rot=(0, 20, 0), scale=(4, 2, 4), comps=[C('MeshRenderer', shape='cone', color=[0.3, 0.35, 0.2, 1])]),
        O('Tent2', template='Prop', pos=(70, 1, -80), scale=(4, 2, 4), comps=[C('MeshRenderer', shape='cone', color=[0.3, 0.3, 0.25, 1])]),
        O('PoacherTruck', template='CarBody', pos=(64, 0, -74), rot=(0, 90, 0), children=[O('Body', comps=[C('MeshRenderer', color=[0.3, 0.25, 0.2, 1])])])])
    story = [
        forest_aerial('Scene1Level2F', (64, -75), 'Gunshots ring out deep in the forest, near the south road.', dist=110, height=45, yaw=160),
        stage_shot('Scene2Level2F', (2, 1.2, -3), (0, 0.3, 1.5), 'A ranger finds a wire snare and fresh tyre tracks leading east.',
                   [box((0, 0.1, 1.5), (0.8, 0.05, 0.8), (0.6, 0.6, 0.6, 1), name='Snare'), person((-1.5, 0, 1), RANGER, name='Ranger', yaw=90),
                    box((0.8, 0.01, 4), (0.3, 0.02, 8), (0.2, 0.15, 0.1, 1), name='Tracks')] + tree_props([(-4, 6), (5, 7)]), ground=(0.22, 0.38, 0.18, 1)),
        call_panel('PoliceCalling2F', 'Forest Station 2 calling', 'Poachers are camping by the south road. Drive north, take the east track down and catch them at their camp.', 'yes2F', 'no2F'),
        car_start_shot('Scene4Level2D2F', "'On my way. Keep your heads down.' Follow the checkpoints north, then east."),
        dog_shot('Scene44Level12F', 'Rex picks up the scent of gun oil.'),
        shot('Scene5Level2F', (54, 3, -66), (64, 1, -77), 'You surprise the poachers at their camp. They drop their rifles.',
             [person((58.8, 0, -72.6), (0.3, 0.25, 0.2, 1), name='Poacher1', yaw=-120), person((60.6, 0, -74.4), (0.35, 0.3, 0.2, 1), name='Poacher2', yaw=-140),
              # their rifles, dropped in front of them
              box((58.1, 0.06, -71.5), (0.12, 0.1, 1.3), (0.15, 0.12, 0.1, 1), name='Rifle1', yaw=70),
              box((60.4, 0.06, -73.0), (0.12, 0.1, 1.3), (0.15, 0.12, 0.1, 1), name='Rifle2', yaw=-50)]),
        stage_shot('Scene6Level2F', (4, 2, -4), (0, 0.8, 1.5), 'Snares and guns are seized and the poachers go to the cells.',
                   [box((0, 0.4, 1.5), (2, 0.8, 1), (0.4, 0.3, 0.2, 1), name='Crate'), box((0, 0.85, 1.5), (1.6, 0.1, 0.15), (0.15, 0.15, 0.15, 1), name='Rifle'),
                    person((-2, 0, 1), COP, name='Officer', yaw=90)], ground=(0.22, 0.38, 0.18, 1)),
    ]
    l, full, f = forest_level(2, pts, goals, story, stuff=[camp])
    levels.append(l); checks.append(('forest level 2', full, f))

    # ---------------- forest level 3: the tiger on the north road
    pts = [CAR_START, (0, -60), (-100, -60), (-100, 80)]
    goals = [('TigerSighting', 'ChaseTiger', (-72, 80))]
    tiger_path = O('TigerPath', comps=[C('Path', points=TIGER_PTS)])
    tiger = animal('ChaseTiger', 'TigerCatchLevel3', TIGER_PTS, 'TigerPath', (0.95, 0.55, 0.1, 1), (1.2, 1.3, 2.6),
                   'The tiger: runs east along the north road (7 m/s, slower than the car) once the chase\nstarts; running into her ends the level.')
    story = [
        shot('Scene1Level3F', (-55, 4, 70), (-42, 1, 84), 'A tigress and her cub have wandered out of the reserve onto the north road.',
             [model(tuple(TIGER_PTS[0]), [], 'TigerVoice', voice='tiger:growl')]),
        road_shot('Scene2Level3F', (0, 2, -8), (0, 1, 2), 'Cars are stuck on both sides. The tigress is frightened, and a frightened tiger is dangerous.',
                  [car((-6, 0, 2), 90, (0.8, 0.8, 0.8, 1), name='CarA'), car((6, 0, 2), -90, (0.3, 0.3, 0.7, 1), name='CarB'),
                   model((0, 0, 2), tiger_parts(), 'Tiger', anim={'times': [0, 1, 2], 'yaw': [0, 30, 0], 'loop': True}, voice='tiger:growl')]),
        call_panel('PoliceCalling3F', 'Forest Station 1 calling', 'A tiger is loose on the north road. Drive there along the west track and turn her back towards the reserve. Nudge her gently with the car to stop her.', 'yes3F', 'no3F'),
        car_start_shot('Scene4Level2D3F', "'Heading for the north road. Rangers, stand by.' Follow the checkpoints."),
        dog_shot('Scene44Level13F', 'Rex goes very quiet, ears up. He can smell the tiger.'),
        shot('Scene5Level3F', (-62, 3, 74), (-41, 1, 82), 'There she is, with her cub by the roadside.',
             [model(tuple(TIGER_PTS[0]), [], 'TigerVoice', voice='tiger:growl')]),
        # seen from the roadside, looking the way she runs, so she stays in frame as she goes
        road_shot('Tigerrunning', (-7, 1.8, -3), (10, 0.8, 2.5), 'The tigress bolts east down the road! Catch up with her.',
                  [model((0, 0, 2), tiger_parts(), 'Tiger', yaw=90, anim={'times': [0, 3.5], 'pos': [(-1, 0, 2), (20, 0, 2)]}, voice='tiger:roar')]),
        # the police car stands across the road ahead of her; she faces it, a car's length short
        road_shot('Scene6Level3F', (1.5, 1.6, -5), (1.5, 0.7, 2), 'You block her path and she stops, panting, in front of the car.',
                  [model((-1.8, 0, 2), tiger_parts(), 'Tiger', yaw=90,
                         anim={'times': [0, 0.6, 1.2], 'pos': [(-1.8, 0, 2), (-1.8, 0.04, 2), (-1.8, 0, 2)], 'loop': True}, voice='tiger:growl'),
                   model((4.2, 0.7, 2.5), police_car_parts(['FL', 'FR', 'BL', 'BR']), 'PoliceCar', yaw=-70)]),
        road_shot('Scene7Level13F', (6, 2.5, -6), (0, 1, 2), 'The rangers calm her and carry mother and cub back to the reserve.',
                  [dict(car((0, 0, 3), 0, RANGER, name='RangerTruck'), anim={'times': [0, 5, 11], 'pos': [(0, 0, 3), (0, 0, 3), (0, 0, 20)]},
                        parts=jeep_parts() + [M('Cage', pos=(0, 1.75, -1.3), scale=(1.7, 0.9, 1.6), color=(0.25, 0.25, 0.27, 1), material='metal')]),
                   person((-2, 0, 0), RANGER, name='Ranger1', yaw=45), person((2, 0, 0), RANGER, name='Ranger2', yaw=-45)]),
    ]
    l, full, f = forest_level(3, pts, goals, story, stuff=[tiger_path, tiger], fail_pts=pts + [(-72, 80), (70, 80)])
    levels.append(l); checks.append(('forest level 3', full + [tuple([-40, 82]), (70, 82)], f))

    # ---------------- forest level 4: the forest fire, family brought to forest station 2
    pts = [CAR_START, (0, -60), (100, -60), (100, 80)]
    goals = [('ForestStation2Gate', 'StationBarrier2F', (110, 80)), ('FamilySafe', 'CompleteForest4', (140, 80))]
    story = [
        forest_aerial('Scene1Level4F', (110, 20), 'Smoke rises over the east ridge of the forest.', dist=80, height=38, yaw=250, props=RIDGE_FIRE),
        stage_shot('Scene2Level4F', (3, 1.5, -5), (0, 0.8, 2), 'A campfire left burning has set the dry grass alight.',
                   [box((0, 0.2, 2), (0.8, 0.4, 0.8), (1, 0.45, 0.05, 1), name='FireCamp', shape='cone'),
                    box((0, 0.1, 2), (1.2, 0.25, 1.2), (0.2, 0.15, 0.1, 1), name='Ashes', shape='cylinder'),
                    # the grass beside it catching: out of sight under the ground until then
                    box((3, 0.4, 4), (3, 1.6, 3), (1, 0.35, 0.05, 1), name='FireGrass', shape='cone', anim={'times': [0, 5, 5.1], 'pos': [(3, -8, 4), (3, -8, 4), (3, 0.4, 4)]})] + tree_props([(-4, 6), (5, 8)]), ground=(0.5, 0.45, 0.2, 1)),
        stage_shot('Scene3Level4F', (0, 2, -6), (0, 1, 2), 'A family is trapped at the picnic site as the fire closes in.',
                   [person((-1, 0, 2), (0.6, 0.3, 0.3, 1), name='Father'), person((0.5, 0, 2), (0.3, 0.3, 0.6, 1), name='Mother'), person((1.5, -0.6, 2), (0.9, 0.8, 0.2, 1), name='Boy'),
                    box((0, 1.5, 7), (12, 3, 2), (1, 0.4, 0.05, 1), name='FireLine', shape='cone')], ground=(0.5, 0.45, 0.2, 1)),
        ranger_station('Scene4Level4F', "Forest Station 2: 'Fire on the east track! Any unit, please help.'"),
        call_panel('PoliceCalling4F', 'Forest Station 2 calling', 'A fire is spreading near the east track. Drive in along the south road, pick up the family at the picnic site and bring them through the gate of Forest Station 2.', 'yes4F', 'no4F'),
        car_start_shot('Scene4Level2D4F', "'On my way, hold on!' South road east, then north up the east track."),
        dog_shot('Scene44Level14F', 'Rex barks at the smell of smoke.', bark=True),
        shot('Scene5Level4F', (128, 4, 92), (140, 1, 80), 'You drive the family through the smoke into Forest Station 2.',
             [person((143, 0, 84), (0.6, 0.3, 0.3, 1), name='Father'), person((144, 0, 86), (0.3, 0.3, 0.6, 1), name='Mother')]),
        forest_aerial('Scene6Level4F', (110, 40), 'Fire crews and rangers fight the blaze from the station all afternoon.', dist=100, height=55, yaw=290, props=RIDGE_FIRE),
        stage_shot('Scene7Level14F', (3, 1.6, -4), (0, 1, 1.5), 'By evening the fire is out, and everyone is safe.',
                   [person((-1, 0, 1.5), (0.6, 0.3, 0.3, 1), name='Father', yaw=180), person((0, 0, 1.5), (0.3, 0.3, 0.6, 1), name='Mother', yaw=180),
                    person((1, -0.6, 1.5), (0.9, 0.8, 0.2, 1), name='Boy', yaw=180)], ground=(0.45, 0.35, 0.25, 1)),
    ]
    l, full, f = forest_level(4, pts, goals, story)
    levels.append(l); checks.append(('forest level 4', full, f))

    # ---------------- forest level 5: the monkey with the tourist's bag
    pts = [CAR_START, (0, 80), (-100, 80), (-100, -60)]
    goals = [('MonkeySighting', 'ChaseMonkey', (-72, -60))]
    monkey_trail = O('pathwaymonkey', active=False, comps=[C('Path', points=MONKEY_PTS)],
                     comment="The monkey's way east along the south road: its path, and a trail of\nbananas that shows once the chase begins.",
                     children=[O('Banana%d' % k, template='Prop', pos=(x, 0.15, -56.5), rot=(0, 40, 0), scale=(0.6, 0.2, 0.2),
                                 comps=[C('MeshRenderer', color=[1, 0.9, 0.1, 1])]) for k, x in enumerate(range(-30, 91, 15))])
    baby = O('MonkeyChild', pos=(0, 0.8, -0.2), children=monkey_parts(0.45))
    bag = O('Bag', pos=(0.3, 0.5, 0.62), scale=(0.3, 0.3, 0.2), comps=[C('MeshRenderer', color=[0.8, 0.1, 0.5, 1])])
    monkey = animal('chaseMonkey', 'MonkeyCatchLevel5', MONKEY_PTS, 'pathwaymonkey', (0.4, 0.26, 0.14, 1), (0.7, 0.9, 0.9),
                    'The monkey with the stolen bag and her baby on her back: flees east (6 m/s) once the chase\nstarts; running into her ends the level.', children=[baby, bag])
    story = [
        stage_shot('Scene1Level5F', (3, 1.6, -5), (0, 0.8, 2), "At the picnic site a monkey snatches a tourist's bag.",
                   [person((-1.5, 0, 2), (0.9, 0.6, 0.6, 1), name='Tourist', anim={'times': [0, 1, 2], 'yaw': [0, 40, 0], 'loop': True}),
                    model((0, 0, 2), monkey_parts(1.6), 'Monkey', anim={'times': [0, 6, 14], 'pos': [(0, 0, 2), (0, 0, 2), (10, 0, 6)]}, voice='monkey:chatter'),
                    box((0.5, 0.5, 2), (0.3, 0.3, 0.2), (0.8, 0.1, 0.5, 1), name='Bag', anim={'times': [0, 6, 14], 'pos': [(0.5, 0.5, 2), (0.5, 0.5, 2), (10.5, 0.5, 6)]}),
                    box((0, 0.4, 3.5), (3, 0.8, 1.2), (0.5, 0.35, 0.2, 1), name='Table')], ground=(0.3, 0.5, 0.25, 1)),
        stage_shot('Scene2Level5F', (0, 1.7, -3), (0, 1.3, 1.5), "The tourist, Ms. Lee: 'My passport and my plane ticket are in that bag!'",
                   [person((0, 0, 1.5), (0.9, 0.6, 0.6, 1), name='Tourist', yaw=180)], ground=(0.3, 0.5, 0.25, 1)),
        call_panel('PoliceCalling5F', 'Forest Station 1 calling', "A monkey ran off with a tourist's bag towards the south road. Drive round by the north and west tracks and catch up with her.", 'yes5F', 'no5F'),
        car_start_shot('Scene4Level2D5F', "'Monkey business. I'm on my way.' Follow the checkpoints north."),
        dog_shot('Scene44Level15F', 'Rex is very excited about the monkey.', bark=True),
        shot('Scene3Level5F', (-48, 1.8, -64), (-40, 0.7, -58), 'There she is on the south road, bag in hand and her baby on her back.',
             [model(tuple(MONKEY_PTS[0]), [], 'MonkeyVoice', voice='monkey:chatter')]),
        road_shot('mokeyrunning', (-6, 1.4, -3), (7, 0.5, 2.5), 'She is off! Follow the banana trail and catch her.',
                  [model((0, 0, 2), monkey_parts(1.6), 'Monkey', yaw=90, anim={'times': [0, 2.5], 'pos': [(-1, 0, 2), (11, 0, 2)]}, voice='monkey:screech', voice_volume=0.45)]),
        stage_shot('Scene4Level5F', (3.5, 1.2, -4), (0, 1.6, 3), 'The monkey drops the bag and scampers up a tree with her baby. The passport is safe!',
                   [box((0.6, 0.15, 2), (0.3, 0.3, 0.2), (0.8, 0.1, 0.5, 1), name='Bag'),
                    model((0.9, 0, 2), monkey_parts(1.6), 'Monkey', anim={'times': [0, 0.5, 1.8, 3.6], 'pos': [(0.9, 0, 2), (0.9, 0, 2), (0.3, 0, 3.5), (0.3, 1.5, 3.5)]}, voice='monkey:chatter')]
                   + tree_props([(0, 4)]), ground=GRASS),
    ]
    l, full, f = forest_level(5, pts, goals, story, stuff=[monkey_trail, monkey], fail_pts=pts + [(-72, -60), (90, -60)])
    levels.append(l); checks.append(('forest level 5', full + [(-40, -58), (90, -58)], f))
    return levels, checks
