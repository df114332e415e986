# The city world of the traffic duty.
from career import *

# ================================================================== the city (traffic duty)
CW = 14  # road width
city_roads = []
for x in (-100, 0, 100):
    city_roads.append(Road('z', x, -141, 141, CW))
for z in (-100, 0, 100):
    city_roads.append(Road('x', z, -141, 141, CW))
RING = 135
ring_roads = [Road('z', RING, -141, 141, 12), Road('z', -RING, -141, 141, 12),
              Road('x', RING, -141, 141, 12), Road('x', -RING, -141, 141, 12)]
# Station driveways: station 1 north of Central Street at x=-50, station 2 south of it at x=50.
drive1 = Road('z', -50, 0, 64, 10)
drive2 = Road('z', 50, -64, 0, 10)
route_roads = city_roads + [drive1, drive2]   # the ring is for computer traffic only
all_city_roads = city_roads + ring_roads + [drive1, drive2]

BIKE_START = (0, -115)
BUS_AT = (124, 100)  # the bus broken down at the east end of North Street, along the road

def city_world():
    w = O('CityMode', active=False, comment='The city: a grid of avenues and streets inside a ring road for the traffic.')
    w.add(O('Ambience', comps=[C('AudioSource', clip='ambience:city', loop=True, playOnEnable=True, volume=0.7)]))
    w.add(O('CitySun', rot=(50, 30, 0), comps=[C('Light')]))
    ground = O('Ground', template='Building', pos=(0, -0.5, 0), scale=(340, 1, 340),
               comps=[C('MeshRenderer', color=[0.36, 0.5, 0.3, 1], material='grass')])
    w.add(ground)
    roads = O('Roads')
    for i, r in enumerate(city_roads + ring_roads):
        cx, cz = r.center()
        sc = (r.length(), 1, r.w) if r.axis == 'x' else (r.w, 1, r.length())
        roads.add(O('Road%d' % (i + 1), template='Road', pos=(cx, 0.02, cz), scale=sc))
    for i, r in enumerate([drive1, drive2]):
        cx, cz = r.center()
        roads.add(O('Driveway%d' % (i + 1), template='Road', pos=(cx, 0.02, cz),
                    scale=(r.w, 1, r.length())))
    # pavements either side (under the road's edges) and dashed centre lines between junctions
    for i, r in enumerate(city_roads + ring_roads):
        cx, cz = r.center()
        sc = (r.length(), 1, r.w + 5) if r.axis == 'x' else (r.w + 5, 1, r.length())
        roads.add(O('Pavement%d' % (i + 1), template='Road', pos=(cx, 0.012, cz), scale=sc,
                    comps=[C('MeshRenderer', color=[0.55, 0.55, 0.56, 1], material='pavement')]))
    js = junctions(city_roads + ring_roads)
    n = 0
    for r in city_roads + ring_roads:
        cuts = sorted([j[0] if r.axis == 'x' else j[1] for j in js if (j[1] if r.axis == 'x' else j[0]) == r.c])
        t = r.a + 4
        while t < r.b - 4:
            if all(abs(t - c) > r.w / 2 + 3 for c in cuts):
                n += 1
                p = (t, 0.025, r.c) if r.axis == 'x' else (r.c, 0.025, t)
                roads.add(O('Dash%d' % n, template='Road', pos=p, scale=(3, 1, 0.25) if r.axis == 'x' else (0.25, 1, 3),
                            comps=[C('MeshRenderer', color=[0.92, 0.92, 0.88, 1], material='paint')]))
            t += 8
    for i, j in enumerate(junctions(city_roads + ring_roads)):
        roads.add(O('Junction%d' % (i + 1), template='Junction', pos=(j[0], 0.03, j[1]),
                    scale=(j[2], 1, j[2])))
    w.add(roads)

    # Buildings: the blocks between the roads, kept 5 m back from every road edge.
    blds = O('Buildings')
    obstacles = []
    spans = [(-129, -107), (-93, -7), (7, 93), (107, 129)]
    colors = [(0.62, 0.6, 0.56, 1), (0.55, 0.6, 0.68, 1), (0.7, 0.62, 0.5, 1), (0.5, 0.52, 0.55, 1)]
    n = 0
    def reserved(r):
        # station grounds, the crash site and the tow truck's yard stay open
        for keep in [(-93, 7, -7, 93), (7, -93, 93, -7), (107, 80, 160, 130)]:
            if rects_overlap(r, keep): return True
        return False
    for xs in spans:
        for zs in spans:
            wide_x = xs[1] - xs[0] > 40; wide_z = zs[1] - zs[0] > 40
            cells_x = [(xs[0] + 5, xs[0] + 5 + 32), (xs[1] - 37, xs[1] - 5)] if wide_x else [(xs[0] + 2, xs[1] - 2)]
            cells_z = [(zs[0] + 5, zs[0] + 5 + 32), (zs[1] - 37, zs[1] - 5)] if wide_z else [(zs[0] + 2, zs[1] - 2)]
            for cx in cells_x:
                for cz in cells_z:
                    r = (cx[0], cz[0], cx[1], cz[1])
                    if reserved(r): continue
                    h = random.choice([10, 14, 18, 24, 30, 38])
                    n += 1
                    sx, sz = cx[1] - cx[0], cz[1] - cz[0]
                    blds.add(O('Block%d' % n, template='Building',
                               pos=((cx[0] + cx[1]) / 2, h / 2, (cz[0] + cz[1]) / 2),
                               scale=(sx, h, sz),
                               comps=[C('MeshRenderer', color=list(random.choice(colors)))],
                               children=window_bands(h) + [M('RoofBox', pos=(0.15, 0.5 + 1.2 / h, -0.1), scale=(0.25, 2.4 / h, 0.2), color=(0.45, 0.45, 0.48, 1))]))
                    obstacles.append(r)
    # a skyline outside the ring
    for i, (x, z) in enumerate([(-160, -60), (-160, 60), (160, -60), (60, 160), (-60, 160), (0, -160), (-100, -160), (100, -160)]):
        h = random.choice([30, 40, 50])
        blds.add(O('Tower%d' % (i + 1), template='Building', pos=(x, h / 2, z), scale=(16, h, 16),
                   comps=[C('MeshRenderer', color=[0.45, 0.5, 0.58, 1])], children=window_bands(h, glass=(0.35, 0.5, 0.65, 1))))
    w.add(blds)

    # Police stations: a yard behind a barrier, the station house at the back.
    st = O('Stations')
    for k, (x, sgn, anim_name) in enumerate([(-50, 1, 'barrieranimatorstation1'), (50, -1, 'barrieranimatorstation2')]):
        k1 = k + 1
        house = O('Station%dHouse' % k1, template='Building', pos=(x, 6, sgn * 80), scale=(44, 12, 18),
                  comps=[C('MeshRenderer', color=[0.88, 0.88, 0.9, 1])],
                  children=window_bands(12, glass=(0.25, 0.35, 0.5, 1), roof=(0.15, 0.25, 0.6, 1)) + [
                      M('BlueBand', pos=(0, 0.32, 0), scale=(1.008, 0.08, 1.008), color=(0.12, 0.25, 0.62, 1)),
                      M('Entrance', pos=(0, -0.33, -sgn * 0.5), scale=(0.14, 0.34, 0.04), color=(0.25, 0.35, 0.5, 1)),
                      M('Lamp', pos=(0, 0.62, -sgn * 0.35), scale=(0.03, 0.12, 0.03), color=(0.1, 0.35, 1, 1), shape='cube')])
        sign = O('Station%dSign' % k1, template='Prop', pos=(x, 13, sgn * 70.8), scale=(14, 2.2, 0.3),
                 comps=[C('MeshRenderer', color=[1, 1, 1, 1], material='plain')])
        # fences either side of the gate (a gap of 12 m for the driveway)
        f1 = O('Station%dFenceW' % k1, template='Building', pos=(x - 24, 1, sgn * 30), scale=(36, 2, 0.5),
               comps=[C('MeshRenderer', color=[0.3, 0.3, 0.35, 1], material='metal')])
        f2 = O('Station%dFenceE' % k1, template='Building', pos=(x + 24, 1, sgn * 30), scale=(36, 2, 0.5),
               comps=[C('MeshRenderer', color=[0.3, 0.3, 0.35, 1], material='metal')])
        obstacles += [(x - 42, sgn * 30 - 0.25, x - 6, sgn * 30 + 0.25),
                      (x + 6, sgn * 30 - 0.25, x + 42, sgn * 30 + 0.25),
                      (x - 22, sgn * 80 - 9, x + 22, sgn * 80 + 9)]
        yard = O('Station%dYard' % k1, template='Road', pos=(x, 0.015, sgn * 50), scale=(40, 1, 38),
                 comps=[C('MeshRenderer', color=[0.4, 0.4, 0.42, 1])])
        # The barrier pivots at the west post; its animation swings the arm up.
        bar = O(anim_name, pos=(x - 5, 1.1, sgn * 30), comps=[
            C('Animation', enabled=False, times=[0, 2], rotations=[[0, 0, 0], [0, 0, 80]])],
            children=barrier_parts())
        guard, booth_rect = gate_guard('Station%d' % k1, (x, sgn * 30), 0 if sgn > 0 else 180)
        obstacles.append(booth_rect)
        st.add(house, sign, f1, f2, yard, bar, *guard)
    w.add(st)

    # Computer traffic: cars round the ring, halted by the lights at the ring's junctions.
    traffic = O('Traffic', comment='Cars drive the ring road clockwise; the lights at its junctions\nstop them for a while (the stop zone drops away when the light turns green).')
    L = RING + 3
    ring_pts = [[L, 0, -L], [L, 0, L], [-L, 0, L], [-L, 0, -L]]
    traffic.add(O('RingPath', comps=[C('Path', points=ring_pts, closed=True)]))
    colors = [(0.85, 0.8, 0.2, 1), (0.2, 0.5, 0.85, 1), (0.9, 0.9, 0.9, 1), (0.3, 0.7, 0.35, 1), (0.6, 0.3, 0.7, 1)]
    ring_len = 8 * L
    # all at one speed, spread evenly: at different speeds the faster ones caught up with the
    # slower ones and drove through them about a minute and a half into a level
    for i in range(5):
        nm = 'TrafficCar%d' % (i + 1)
        traffic.add(O(nm, template='TrafficCar', pos=tuple(ring_pts[0]), comps=[
            C('PathFollower', path=P('RingPath'), speed=9, startDistance=round(ring_len * i / 5 + 20, 1)),
            C('Rotatewheels', FL=P(nm + '/FL'), BL=P(nm + '/BL'), FR=P(nm + '/FR'), BR=P(nm + '/BR'))],
            children=[O('Body', comps=[C('MeshRenderer', color=list(colors[i]))]), O('Roof', comps=[C('MeshRenderer', color=list(colors[i]))]),
                      O('Engine', comps=[C('EngineSound', engine='car', volume=0.6)])]))
    # stop zones just before four junctions of the ring, one on each side
    zones = [((L, -12), 0), ((12, L), -90), ((-L, 12), 180), ((-12, -L), 90)]
    for i, ((x, z), yaw) in enumerate(zones):
        here = [x, 0, z]; away = [x, -40, z]
        traffic.add(O('StopZone%d' % (i + 1), pos=(x, 0, z), rot=(0, yaw, 0), comps=[
            C('BoxCollider', isTrigger=True, size=[5, 3, 3], center=[0, 1.5, 0]),
            C('TrafficStop'),
            C('Animation', times=[0, 5 + i, 5.05 + i, 12 + i, 12.05 + i], positions=[here, here, away, away, here], loop=True)]))
        traffic.add(O('Light%d' % (i + 1), pos=(x + 4 * math.cos(math.radians(yaw)), 0, z - 4 * math.sin(math.radians(yaw))),
                      rot=(0, yaw + 180, 0), children=traffic_light_parts('StopZone%d' % (i + 1), 5 + i, 10 + i)))
    w.add(traffic)

    # The crash site: a bus broken down at the east end of North Street; two racers crash into it.
    crash = O('CrashSite')
    crash.add(O('Bus', tag='Bus', pos=(BUS_AT[0], 0, BUS_AT[1]), rot=(0, 90, 0), comps=[
        C('BoxCollider', isStatic=True, size=[3, 3.4, 11], center=[0, 1.7, 0])],
        children=bus_parts()))
    obstacles.append((118, 98, 130, 102))
    # They come a long way round the ring, so they hit the bus about 20 s after the city wakes:
    # traffic level 3's opening first shows the bus alone, then the racers on their way (a close-up
    # of its own), then the wrecks burning.
    racers = [('RacerA', [[90, 0, -132], [132, 0, -132], [132, 0, 94], [126, 0, 100]], 14, (0.85, 0.1, 0.1, 1)),
              ('RacerB', [[-102, 0, 132], [129, 0, 132], [129, 0, 106], [124, 0, 101]], 13, (0.1, 0.1, 0.1, 1))]
    for nm, pts, sp, col in racers:
        crash.add(O(nm + 'Path', comps=[C('Path', points=pts)]))
        crash.add(O(nm, template='CarBody', pos=tuple(pts[0]), comps=[
            C('Rigidbody', isKinematic=True, useGravity=False),
            C('BoxCollider', isTrigger=True, size=[2, 1.6, 4.4], center=[0, 0.8, 0]),
            C('PathFollower', path=P(nm + 'Path'), speed=sp, loop=False),
            C('Rotatewheels', FL=P(nm + '/FL'), BL=P(nm + '/BL'), FR=P(nm + '/FR'), BR=P(nm + '/BR'), speed=720),
            C('AccidentRacers', Fire=P(nm + '/Fire'), bomb=P(nm + '/Bomb'))],
            children=[O('Body', comps=[C('MeshRenderer', color=list(col))]), O('Roof', comps=[C('MeshRenderer', color=list(col))]),
                      # flames and smoke, lit once the car has hit the bus
                      O('Fire', active=False, pos=(0, 1.2, 0), comps=[C('ParticleEmitter', effect='fire', rate=70, size=1.4, spread=0.9)]),
                      O('Bomb', comps=[C('AudioSource', clip='explosion', spatial=True, minDistance=25, maxDistance=400)]),
                      O('Engine', comps=[C('EngineSound', engine='car', minDistance=8)])]))
    # The tow truck waits beyond the ring until the rider calls it (BikeUI's tow button).
    tow_pts = [[152, 0, 118], [140, 0, 112], [134, 0, 104]]
    crash.add(O('TowPath', comps=[C('Path', points=tow_pts)]))
    crash.add(O('TowTruck', template='CarBody', pos=tuple(tow_pts[0]), rot=(0, -120, 0), comps=[
        C('Rigidbody', isKinematic=True, useGravity=False),
        C('BoxCollider', size=[2.2, 2.4, 6], center=[0, 1.2, 0]),
        C('PathFollower', enabled=False, path=P('TowPath'), speed=5, loop=False),
        C('Rotatewheels', FL=P('TowTruck/FL'), BL=P('TowTruck/BL'), FR=P('TowTruck/FR'), BR=P('TowTruck/BR'), speed=300)],
        children=[O('Body', comps=[C('MeshRenderer', color=[0.95, 0.85, 0.1, 1])]), O('Roof', comps=[C('MeshRenderer', color=[0.95, 0.85, 0.1, 1])]),
                  beacon(M('Beacon', pos=(0, 1.72, -0.3), scale=(0.5, 0.15, 0.2), color=(1, 0.55, 0.05, 1)), 0, period=0.8),
                  O('Crane', pos=(0, 2.2, -1.8), rot=(-30, 0, 0), scale=(0.3, 0.3, 3), comps=[C('MeshRenderer', color=[0.2, 0.2, 0.2, 1])]),
                  O('Engine', comps=[C('EngineSound', engine='bus')])]))
    crash.add(O('TowDispatch', comps=[C('jeepenable', jeep=P('TowTruck'))]))
    w.add(crash)

    # The siren control: the rider's siren buttons play one of three siren calls and light the bar.
    sc = O('SirenControl', comps=[C('AlarmManager', alarms=[P('SirenControl/Wail'), P('SirenControl/Yelp'), P('SirenControl/HiLo')],
                                    alarmtoplay=P('SirenControl/Wail'), Siren=P('BikePlayer/Siren'))],
           children=[O('Wail', comps=[C('AudioSource', clip='siren:wail', loop=True, volume=0.4)]),
                     O('Yelp', comps=[C('AudioSource', clip='siren:yelp', loop=True, volume=0.4)]),
                     O('HiLo', comps=[C('AudioSource', clip='siren:hilo', loop=True, volume=0.4)])])
    w.add(sc)
    w.add(city_stage_set())
    return w, obstacles
