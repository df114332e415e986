# The five traffic levels: routes through the city and the stories of their cut-scenes.
from city import *

# Indoors: walls round the desk and a ceiling with its lights, on a grey floor (over the markings
# of the street round the stage).
CONTROL_ROOM = [box((0, 0.02, 0), (12.3, 0.01, 12.3), (0.32, 0.32, 0.35, 1), name='Floor'),
                box((0, 1.6, 6), (12, 3.2, 0.3), (0.15, 0.2, 0.3, 1), name='Wall'),
                box((-6, 1.6, 0), (0.3, 3.2, 12), (0.22, 0.26, 0.34, 1), name='WallL'),
                box((6, 1.6, 0), (0.3, 3.2, 12), (0.22, 0.26, 0.34, 1), name='WallR'),
                box((0, 3.3, 0), (12.3, 0.2, 12.3), (0.55, 0.56, 0.6, 1), name='Ceiling'),
                box((-2, 3.15, 2), (2.4, 0.08, 0.5), (1, 1, 0.9, 1), name='LampL'),
                box((2, 3.15, 2), (2.4, 0.08, 0.5), (1, 1, 0.9, 1), name='LampR'),
                box((0, 2, 5.8), (6, 1.5, 0.1), (0.2, 0.5, 0.9, 1), name='Screens'),
                box((0, 0.4, 2), (3, 0.8, 1.2), (0.45, 0.3, 0.2, 1), name='Desk'),
                person((0, 0, 3.2), (0.2, 0.25, 0.45, 1), name='Dispatcher', yaw=180)]
FLOOR = (0.32, 0.32, 0.35, 1)
ROAD = (0.4, 0.4, 0.42, 1)

def street_shot(*args, **kw):
    """A staged shot of the city: on the street's tarmac, like the world shots around it."""
    kw.setdefault('ground', ROAD)
    return stage_shot(*args, **kw)

ROOM = [p for p in CONTROL_ROOM if p.get('name') in ('Floor', 'Wall', 'WallL', 'WallR', 'Ceiling', 'LampL', 'LampR')]

def control_room(name, said):
    return stage_shot(name, (2.5, 1.8, -3), (0, 1.2, 3), said, CONTROL_ROOM, ground=FLOOR)

def market_stalls():
    # a row of stalls with striped awnings behind the parking bay
    out = []
    for k, (x, c) in enumerate([(-7, (0.85, 0.2, 0.2, 1)), (-2.5, (0.2, 0.45, 0.85, 1)), (2, (0.9, 0.75, 0.15, 1)), (6.5, (0.25, 0.65, 0.3, 1))]):
        out.append(box((x, 0.5, 9), (3.6, 1, 1.6), (0.55, 0.4, 0.25, 1), name='Counter%d' % k))
        out.append(box((x, 2.3, 8.6), (4, 0.15, 2.4), c, name='Awning%d' % k))
        out.append(box((x, 1.4, 9.6), (0.1, 1.8, 0.1), (0.3, 0.3, 0.3, 1), name='Pole%d' % k, shape='cylinder'))
    out.append(box((0, 3, 12), (20, 6, 1), (0.75, 0.62, 0.45, 1), name='MarketHall'))
    return out

def flames_and_smoke(x, z, prefix, shown_at=0):
    """Fire on a wreck (flames with their smoke), lit at `shown_at` seconds into the shot."""
    at = (x, 1.2, z)
    d = box(at, (2, 2, 2), (1, 0.45, 0.05, 1), name='Fire%s' % prefix, shape='cone')
    if shown_at: d['anim'] = {'times': [0, shown_at, shown_at + 0.1], 'pos': [(x, -8, z), (x, -8, z), at]}
    return [d]

def police_van_parts():
    """A white police van about its ground centre, 5 m long along z, the front at +z."""
    white = (0.93, 0.93, 0.95, 1); blue = (0.1, 0.25, 0.7, 1)
    out = [M('Body', pos=(0, 1.45, -0.2), scale=(2.1, 2.1, 4.4), color=white, material='carpaint'),
           M('Bonnet', pos=(0, 0.95, 2.3), scale=(2.0, 1.1, 0.8), color=white, material='carpaint'),
           M('Windscreen', pos=(0, 1.95, 2.02), rot=(-12, 0, 0), scale=(1.9, 0.8, 0.05), color=GLASS),
           M('Stripe', pos=(0, 1.2, -0.2), scale=(2.12, 0.3, 4.42), color=blue, material='carpaint'),
           M('BumperF', pos=(0, 0.5, 2.72), scale=(2.1, 0.28, 0.12), color=DARK),
           M('Beacon', pos=(0, 2.58, 1.2), scale=(0.9, 0.16, 0.3), color=(0.1, 0.35, 1, 1))] + lamps(2.72, -2.42, 0.85, 0.75)
    for k, (x, z) in enumerate([(-0.95, 1.7), (0.95, 1.7), (-0.95, -1.6), (0.95, -1.6)]):
        out.append(O('Wheel%d' % (k + 1), pos=(x, 0.4, z), children=wheel_parts(0.4, 0.3)))
    return out

def bike_start_shot(name, said):
    # the rider at the start line, seen from the kerb
    x, z = BIKE_START
    return shot(name, (x + 6, 2.2, z + 7), (x, 1.0, z), said)

def aerial(name, target, said, dist=90, height=60, yaw=200):
    e = (target[0] + dist * math.sin(math.radians(yaw)), height, target[1] + dist * math.cos(math.radians(yaw)))
    return shot(name, e, (target[0], 0, target[1]), said)

def traffic_level(i, pts, goals, extra_fails_pts=None, story=None, stuff=()):
    """Builds TrafficLevel<i>: route (checkpoints, goals, fail volumes) and its story objects."""
    lvl = O('TrafficLevel%d' % i, active=False)
    route, full, spots = route_of('Route%d' % i, 'T%d' % i, pts, goals, route_roads, extra_fails_pts, blocked=[BUS_AT])
    lvl.add(route)
    for s in stuff: lvl.add(s)
    lvl.add(O('Story%d' % i, children=story or []))
    return lvl, full, [s[0] for s in spots]

# Where the speeder stands once the police stop at x 58 has caught it: its front enters the
# stop's box (1.5 m either side) one frame's travel after x 54.3, at 16 m/s.
SPEEDER_HELD = (54.5, 3.2)

RED = (0.85, 0.08, 0.08, 1); GREEN = (0.15, 0.45, 0.2, 1); BLUE = (0.15, 0.3, 0.8, 1)
COP = (0.1, 0.12, 0.3, 1); YELLOW = (0.95, 0.8, 0.1, 1); CIV = (0.6, 0.4, 0.3, 1)

def build_traffic():
    levels = []
    checks = []
    # ---------------- level 1: the speeding car
    pts = [BIKE_START, (0, -100), (100, -100), (100, 0)]
    goals = [('SpeederStopped', 'CompleteTraffic1', (70, 0))]
    story = [
        aerial('Scene11Level1', (0, -20), 'Morning in the city. Officer, your traffic shift starts at the south gate of Centre Avenue.', dist=150, height=70, yaw=210),
        # from the kerb, looking up the street the car comes racing down: in sight most of the shot
        shot('Scene111Level1', (25, 2.5, -10.5), (-20, 1, -2), 'A red sports car tears down Central Street at twice the speed limit.',
             [car((-90, 0, -3), 90, RED, name='RedCar', anim={'times': [0, 8.5, 12.5], 'pos': [(-70, 0, -3), (30, 0, -3), (110, 0, -3)]})]),
        shot('Scene1111Level1', (88, 3, -20), (100, 1, -2), 'It runs the red light at East Junction and only just misses a woman on the crossing.',
             [person((104, 0, -6), (0.8, 0.3, 0.5, 1), name='Woman', yaw=-90, anim={'times': [0, 4, 15], 'pos': [(108, 0, -6), (104, 0, -6), (104, 0, -6)]}),
              car((40, 0, -3), 90, RED, name='RedCar', anim={'times': [0, 3, 15], 'pos': [(40, 0, -3), (100, 0, -3), (140, 0, -3)]})]),
        control_room('Scene11111Level1', "Control room: 'All units, a red sports car is speeding east on Central Street. Nearest unit, respond.'"),
        call_panel('PoliceCalling', 'Control calling Unit 7', 'A red sports car is racing through the city. Ride up Centre Avenue, follow the blue checkpoints to East Junction and stop it on Central Street.', 'yes1', 'no1'),
        bike_start_shot('Scene111111Level1', "'Unit 7, responding.' Follow the blue checkpoints: north, then east along Market Road."),
        # The finale is shot round the speeder itself, held where the police stop caught it
        # (SPEEDER_HELD): a car of the shot's own there would stand in it.
        # the rider is still on the motorbike, held behind the car: no officer on foot yet
        shot('Scene2Level1', (56.5, 2.5, -12.8), (58.5, 1, 1.2), 'You flag the red car down at the kerb of Central Street.'),
        shot('Scene3Level1', (59.5, 1.7, -0.8), (54.5, 1.2, 3.2), "'Licence and papers, please. Do you know how fast you were going?'",
             [person((56, 0, 1.4), CIV, name='Driver', yaw=180)]),
        shot('Scene4Level1', (50.5, 2, -4.8), (54.5, 1, 3.2), 'The driver admits he was racing to a party. The woman on the crossing was nearly killed.',
             [person((52.5, 0, 0.2), CIV, name='Driver', yaw=45), person((55, 0, -0.8), COP, name='Officer', yaw=-60)]),
        shot('Scene5Level1', (56.5, 1.8, -2.8), (53.5, 1.2, 0.2), 'You write the fine and take his licence for a month.',
             [person((52.5, 0, 0.2), CIV, name='Driver', yaw=90), person((54.5, 0, 0.2), COP, name='Officer', yaw=-90),
              box((53.5, 1.2, 0.2), (0.3, 0.4, 0.05), (1, 1, 1, 1), name='Ticket')]),
        aerial('Scene6Level1', (60, 0), 'Central Street is safe again. Good work, officer.', dist=120, height=55, yaw=160),
    ]
    # The speeder on the street: it races east along Central Street and pulls in to the kerb at
    # the police stop, where it stays (policestop) until the rider comes to book the driver.
    speeder_pts = [[-90, 0, -3], [40, 0, -3], [52, 0, 3.2], [80, 0, 3.2]]
    assert abs(SPEEDER_HELD[1] - speeder_pts[2][2]) < 1e-6
    speeder = [O('SpeederPath', comps=[C('Path', points=speeder_pts)]),
               O('Speeder', template='CarBody', pos=tuple(speeder_pts[0]), rot=(0, 90, 0), comps=[
                   C('Rigidbody', isKinematic=True, useGravity=False),
                   C('BoxCollider', size=[2, 1.6, 4.4], center=[0, 0.8, 0]),
                   C('PathFollower', path=P('SpeederPath'), speed=16, loop=False),
                   C('Rotatewheels', FL=P('Speeder/FL'), BL=P('Speeder/BL'), FR=P('Speeder/FR'), BR=P('Speeder/BR'), speed=900),
                   C('policestop')],
                   children=[O('Body', comps=[C('MeshRenderer', color=list(RED))]), O('Roof', comps=[C('MeshRenderer', color=list(RED))])]),
               O('PoliceStop', tag='policestop', pos=(58, 0, 3.2), comps=[C('BoxCollider', isTrigger=True, size=[3, 3, 1], center=[0, 1.5, 0])])]
    l, full, f = traffic_level(1, pts, goals, story=story, stuff=speeder)
    levels.append(l); checks.append(('traffic level 1', full, f))

    # ---------------- level 2: the stolen jeep
    pts = [BIKE_START, (0, -100), (-100, -100), (-100, 0)]
    goals = [('JeepSpotted', 'ChaseJeep', (-78, 0))]
    jeep_pts = [[-50, 0, -3], [95, 0, -3]]
    jeep = O('jeepchase', template='CarBody', tag='PoliceCatchLevel2', pos=tuple(jeep_pts[0]), rot=(0, 90, 0),
             comment='The stolen jeep: waits on Central Street until the chase starts, then flees east\nslower than the motorbike (7 m/s); the catch is the motorbike running into it.',
             comps=[C('Rigidbody', isKinematic=True, useGravity=False),
                    C('BoxCollider', size=[2.1, 2, 4.6], center=[0, 1, 0]),
                    C('PathFollower', enabled=False, path=P('JeepPath'), speed=7, loop=False),
                    C('Rotatewheels', enabled=False, FL=P('jeepchase/FL'), BL=P('jeepchase/BL'), FR=P('jeepchase/FR'), BR=P('jeepchase/BR'), speed=500)],
             children=[O('Body', comps=[C('MeshRenderer', color=list(GREEN))]), O('Engine', comps=[C('EngineSound', engine='jeep')])] + jeep_parts())
    jeep_path = O('JeepPath', comps=[C('Path', points=jeep_pts)])
    story = [
        street_shot('Scene1Level2', (6, 2.6, -7), (0, 1, 4), 'Old Town market, noon. Mr. Rao parks his new green jeep and goes shopping.',
                   [dict(car((0, 0, 3), 90, GREEN, name='Jeep'), parts=jeep_parts()),
                    person((2.5, 0, 1.5), CIV, name='Owner', yaw=0, anim={'times': [0, 8], 'pos': [(2.5, 0, 1.5), (4, 0, 8)]})] + market_stalls(), ground=ROAD),
        street_shot('Scene2Level2', (6, 2.6, -7), (0, 1, 4), 'Two men force the door and drive off in it.',
                   [dict(car((0, 0, 3), 90, GREEN, name='Jeep'), parts=jeep_parts(), anim={'times': [0, 4, 12], 'pos': [(0, 0, 3), (0, 0, 3), (40, 0, 3)]}),
                    person((-1, 0, 0.5), (0.1, 0.1, 0.1, 1), name='Thief1', anim={'times': [0, 3.5, 3.6], 'pos': [(-4, 0, 0), (-1, 0, 1), (-1, -5, 1)]}),
                    person((1, 0, 0.5), (0.1, 0.1, 0.1, 1), name='Thief2', anim={'times': [0, 3.5, 3.6], 'pos': [(4, 0, -0.5), (1, 0, 1), (1, -5, 1)]})] + market_stalls(), ground=ROAD),
        street_shot('Scene3Level2', (2, 1.7, -3), (0, 1.3, 1), "Mr. Rao calls the police: 'My jeep! It was stolen right in front of the market!'",
                   [person((0, 0, 1), CIV, name='Owner', yaw=180), box((0.35, 1.6, 0.8), (0.08, 0.15, 0.02), (0.1, 0.1, 0.1, 1), name='Phone'),
                    box((0, 2, 6), (14, 4, 0.5), (0.7, 0.6, 0.45, 1), name='Market')]),
        call_panel('PoliceCalling2', 'Control calling Unit 7', 'A green jeep was stolen from Old Town market and was seen heading for Central Street. Follow the checkpoints along West Avenue and find it.', 'yes2', 'no2'),
        bike_start_shot('Scene4Level2', "'Unit 7, on my way.' Ride west along Market Road, then north up West Avenue."),
        shot('ChaseJeep', (-66, 3, -9), (-50, 1, -3), "There it is! The stolen jeep on Central Street. The thieves have seen you and are about to make a run for it: ram it to stop it!"),
        street_shot('Scene5Level2', (7, 2.2, -6), (-1, 0.9, 3), 'You ram the jeep and it skids to a halt.',
                   [dict(car((0, 0, 3), 90, GREEN, name='Jeep'), parts=jeep_parts(),
                         anim={'times': [0, 1.6, 4], 'pos': [(-12, 0, 3), (0, 0, 3.4), (0, 0, 3.4)], 'yaw': [90, 115, 115]}),
                    model((-5, 0.64, 2.2), bike_lean_parts(), 'Motorbike', yaw=90,
                          anim={'times': [0, 1.6, 4], 'pos': [(-17, 0.64, 2.4), (-4.2, 0.64, 2.4), (-4.2, 0.64, 2.4)]})]),
        street_shot('Scene6Level2', (0, 2, -6), (0, 1, 1), 'The two thieves climb out with their hands up.',
                   [dict(car((0, 0, 3), 90, GREEN, name='Jeep'), parts=jeep_parts()), person((-1.5, 0, 0.5), (0.1, 0.1, 0.1, 1), name='Thief1', yaw=180),
                    person((1, 0, 0.5), (0.1, 0.1, 0.1, 1), name='Thief2', yaw=180), person((0, 0, -2.5), COP, name='Officer')]),
        street_shot('Scene7Level2', (4, 2, -5), (0, 1, 2), "Mr. Rao gets his jeep back. 'Thank you, officer! You were faster than the thieves.'",
                   [dict(car((0, 0, 3), 90, GREEN, name='Jeep'), parts=jeep_parts()), person((-1, 0, 0.5), CIV, name='Owner', yaw=90), person((1, 0, 0.5), COP, name='Officer', yaw=-90)]),
    ]
    l, full, f = traffic_level(2, pts, goals, extra_fails_pts=pts + [(-78, 0), (-50, 0), (95, 0)], story=story, stuff=[jeep_path, jeep])
    levels.append(l); checks.append(('traffic level 2', full + [(-50, -3), (95, -3)], f))

    # ---------------- level 3: the bus crash
    pts = [BIKE_START, (0, 0), (100, 0), (100, 100)]
    goals = [('CrashScene', 'CompleteTraffic3', (110, 100))]
    story = [
        shot('Scene1Level3', (110, 6, 86), (124, 1, 100), 'East end of North Street, by the ring road: a city bus has broken down in the middle of the road.'),
        street_shot('Scene2Level3', (14, 5, -6), (0, 1, 4), 'Two street racers come flying round the ring road, far too fast to stop.',
                   [model((0, 0, 4), bus_parts(), 'Bus', yaw=90),
                    car((30, 0, 0), -90, (0.85, 0.1, 0.1, 1), name='RedRacer', anim={'times': [0, 4, 14.5], 'pos': [(40, 0, 2), (8, 0, 2), (8, 0, 2)]}),
                    car((-30, 0, 0), 90, (0.1, 0.1, 0.1, 1), name='BlackRacer', anim={'times': [0, 4.5, 14.5], 'pos': [(-40, 0, 2), (-8, 0, 2), (-8, 0, 2)]})]
                   + flames_and_smoke(8, 2, 'Red', shown_at=4.6) + flames_and_smoke(-8, 2, 'Black', shown_at=5.1), ground=ROAD),
        shot('Scene3Level3', (108, 9, 78), (126, 1, 100), "Both cars hit the bus and catch fire. Passengers are trapped inside and the ring road is blocked."),
        call_panel('PoliceCalling3', 'Control calling Unit 7', 'A bus crash at the east end of North Street! Ride up Centre Avenue, follow the checkpoints and secure the scene until the fire crew arrives.', 'yes3', 'no3'),
        bike_start_shot('Scene4Level3', "'Unit 7, on my way to the crash.' North to Central Street, then east and north again."),
        shot('Scene5Level3', (104, 3, 90), (124, 1, 100), 'You reach the crash. Smoke pours from the wrecked cars.',
             flames_and_smoke(130, 96, 'A') + flames_and_smoke(125.5, 104, 'B')),
        street_shot('Scene6Level3', (8, 2.5, -6), (0, 1, 2), 'You help the passengers off the bus, one by one.',
                   [model((0, 0, 4), bus_parts(), 'Bus', yaw=90), person((-2, 0, 1), CIV, name='Passenger1', anim={'times': [0, 8], 'pos': [(-2, 0, 2), (-2, 0, -4)]}),
                    person((0, 0, 1), (0.3, 0.6, 0.3, 1), name='Passenger2', anim={'times': [0, 2, 9], 'pos': [(0, 0, 2), (0, 0, 2), (0, 0, -4)]}), person((2, 0, 0), COP, name='Officer', yaw=-90)], ground=ROAD),
        street_shot('Scene7Level3', (-12, 4, -10), (0, 1, 3), 'The fire crew arrives and puts out the burning cars.',
                   [model((0, 0, 4), bus_parts(), 'Bus', yaw=90), model((-4, 0, 9), bus_parts((0.85, 0.05, 0.05, 1)), 'FireEngine', yaw=60, scale=(0.9, 1, 0.72)),
                    car((7.8, 0, 3.2), -80, (0.85, 0.1, 0.1, 1), name='RedWreck'), car((-7.8, 0, 3.4), 95, (0.1, 0.1, 0.1, 1), name='BlackWreck'),
                    box((7.8, 1.2, 3.2), (1.4, 1.8, 1.4), (1, 0.45, 0.05, 1), name='Fire', shape='cone', anim={'times': [0, 10, 11], 'pos': [(7.8, 1.2, 3.2), (7.8, 1.2, 3.2), (7.8, -5, 3.2)]}),
                    box((-7.8, 1.2, 3.4), (1.4, 1.8, 1.4), (1, 0.45, 0.05, 1), name='FireBlack', shape='cone', anim={'times': [0, 7, 8], 'pos': [(-7.8, 1.2, 3.4), (-7.8, 1.2, 3.4), (-7.8, -5, 3.4)]}),

                    person((-1, 0, 2), (0.7, 0.6, 0.1, 1), name='Firefighter', yaw=90)], ground=ROAD),
        street_shot('Scene8Level3', (0, 1.8, -4), (0, 1.2, 1), 'The two racers are shaken but unhurt, and under arrest.',
                   [person((-1, 0, 1), (0.1, 0.1, 0.1, 1), name='RacerA', yaw=180), person((1, 0, 1), (0.6, 0.1, 0.1, 1), name='RacerB', yaw=180), person((0, 0, -1.5), COP, name='Officer')]),
        aerial('Scene9Level3', (110, 100), 'Every passenger is safe and the tow truck is on its way for the bus. Fine work, officer.', dist=90, height=50, yaw=230),
    ]
    l, full, f = traffic_level(3, pts, goals, story=story)
    levels.append(l); checks.append(('traffic level 3', full, f))

    # ---------------- level 4: the drunk driver, taken to station 1
    pts = [BIKE_START, (0, -100), (-100, -100), (-100, 0), (-50, 0)]
    goals = [('Station1Gate', 'StationBarrier1', (-50, 12)), ('Station1Booking', 'CompleteTraffic4', (-50, 52))]
    zig = {'times': [0, 3, 6, 9, 12, 14.5], 'pos': [(-103, 0, -90), (-97, 0, -75), (-103, 0, -60), (-97, 0, -45), (-103, 0, -30), (-99, 0, -20)], 'yaw': [20, -20, 20, -20, 20, 0]}
    story = [
        shot('Scene2Level4D', (-90, 4, -100), (-100, 1, -60), 'Saturday afternoon. A blue hatchback weaves across both lanes of West Avenue.',
             [car((-103, 0, -90), 0, BLUE, name='Hatchback', anim=zig)]),
        street_shot('Scene1Level4', (5, 2, -5), (0, 0.8, 2), 'It clips a parked scooter and sends it spinning.',
                   [car((-8, 0, 2), 90, BLUE, name='Hatchback', anim={'times': [0, 2, 6], 'pos': [(-12, 0, 2), (0, 0, 2), (8, 0, 2.5)]}),
                    box((1, 0.5, 3.5), (0.6, 1, 1.8), (0.9, 0.9, 0.1, 1), name='Scooter', anim={'times': [0, 2, 3], 'pos': [(1, 0.5, 3.5), (1, 0.5, 3.5), (2.5, 0.3, 6)], 'yaw': [0, 0, 120]})]),
        # up on the pavement (z 9 to 16 round the stage), its nose against the post
        street_shot('Scene5Level3D', (-7, 3, 1), (0, 1, 10), 'Then it mounts the pavement outside the cinema and stops against a lamp post.',
                   [car((0, 0.15, 10.5), 30, BLUE, name='Hatchback'), box((1.5, 2.5, 12.6), (0.25, 5, 0.25), (0.3, 0.3, 0.3, 1), name='LampPost', shape='cylinder'),
                    box((0, 4, 15.5), (16, 8, 1), (0.5, 0.2, 0.4, 1), name='Cinema', material='facade'),
                    box((0, 5.2, 14.9), (9, 1.2, 0.2), (1, 0.85, 0.25, 1), name='CinemaSign', material='lamp'),
                    box((0, 1.4, 14.95), (4, 2.8, 0.1), (0.15, 0.1, 0.12, 1), name='CinemaDoors')]),
        street_shot('Scene2Level4', (3, 1.7, -3), (0, 1.2, 1.5), "The driver, Mr. Dutt, staggers out. He has been drinking.",
                   [car((-1.5, 0, 3), 30, BLUE, name='Hatchback'), person((0.5, 0, 1), CIV, name='Driver', anim={'times': [0, 1, 2, 3, 4], 'yaw': [0, 15, -15, 15, 0], 'loop': True})]),
        street_shot('Scene3Level4', (0, 2, -5), (0, 1, 1), 'Passers-by take his keys and keep him there until help comes.',
                   [person((0, 0, 1), CIV, name='Driver', yaw=180), person((-1.5, 0, 0.5), (0.3, 0.5, 0.3, 1), name='Helper1', yaw=120), person((1.5, 0, 0.5), (0.7, 0.7, 0.2, 1), name='Helper2', yaw=-120)]),
        street_shot('Scene4Level4', (2, 1.7, -3), (0, 1.3, 1), "A traffic warden calls it in: 'We're holding a drunk driver outside the cinema on West Avenue.'",
                   [person((0, 0, 1), (0.9, 0.8, 0.2, 1), name='Warden', yaw=180), box((0.35, 1.6, 0.8), (0.08, 0.15, 0.02), (0.1, 0.1, 0.1, 1), name='Radio')]),
        control_room('Scene5Level4', "Control: 'Unit 7, pick up the drunk driver on West Avenue and bring him to Police Station 1.'"),
        call_panel('PoliceCalling4', 'Control calling Unit 7', 'A drunk driver is being held on West Avenue. Follow the checkpoints to collect him, then take him in through the gate of Police Station 1 on Central Street.', 'yes4', 'no4'),
        bike_start_shot('Scene111111Level1D', "'Copy that, Unit 7 heading for West Avenue.' The van will follow you to the station."),
        shot('Scene6Level4', (-40, 4, 38), (-50, 1, 58), 'You ride into Police Station 1 with the van and Mr. Dutt behind you.',
             # the rider is the player's own motorbike, held where it rode into the yard; the van
             # pulls up behind it, short of the yard's entry line (z 50)
             [model((-47, 0, 44), police_van_parts(), 'Van', anim={'times': [0, 6], 'pos': [(-47, 0, 32), (-48, 0, 44)]})]),
        street_shot('Scene7Level4', (2, 1.8, -3), (0, 1.2, 1.5), 'The duty sergeant books him in. He fails the breath test by a long way.',
                   ROOM + [box((0, 0.55, 1.5), (3, 1.1, 0.8), (0.4, 0.3, 0.2, 1), name='Counter'), person((0, 0, 2.5), COP, name='Sergeant', yaw=180), person((0, 0, 0.3), CIV, name='Driver')], ground=FLOOR),
        street_shot('Scene8Level4', (-5, 2.5, -5), (0, 1, 2), 'His licence is taken away and his car is towed to the pound.',
                   [car((0, 0, 2), 30, BLUE, name='Hatchback', anim={'times': [0, 9], 'pos': [(0, 0, 2), (12, 0, 8)]}),
                    car((0, 0, 4.5), 30, (0.95, 0.85, 0.1, 1), name='Tow', anim={'times': [0, 9], 'pos': [(0, 0, 5), (12, 0, 11)]})]),
        aerial('Scene9Level4', (-50, 50), 'Nobody was hurt today, thanks to you. Shift over, officer.', dist=80, height=45, yaw=150),
    ]
    l, full, f = traffic_level(4, pts, goals, story=story)
    levels.append(l); checks.append(('traffic level 4', full, f))

    # ---------------- level 5: the lost girl, brought to station 2
    pts = [BIKE_START, (0, -100), (-100, -100), (-100, 100), (0, 100), (0, 0), (50, 0)]
    goals = [('Station2Gate', 'StationBarrier2', (50, -12)), ('Station2Reunion', 'CompleteTraffic5', (50, -52))]
    story = [
        street_shot('Scene1Level5', (6, 3, -8), (0, 1, 4), 'Half past three at North Street School. The children pour out of the gates.',
                   [box((0, 4, 10), (20, 8, 1), (0.8, 0.6, 0.4, 1), name='School'),
                    box((0, 1.4, 9.45), (4.4, 2.8, 0.1), (0.25, 0.2, 0.18, 1), name='Gates'),
                    box((0, 3.4, 9.45), (5, 0.8, 0.1), (0.15, 0.3, 0.6, 1), name='SchoolSign')] +
                   # children (a height just below the ground marks a child's figure)
                   [person((x, -0.5, 4), (0.2 + 0.2 * k, 0.5, 0.8 - 0.15 * k, 1), name='Child%d' % k,
                           anim={'times': [0, 0.8 * k, 0.8 * k + 8], 'pos': [(x * 0.3, -0.5, 9), (x * 0.3, -0.5, 9), (x * 1.5, -0.5, -2)]})
                    for k, x in enumerate((-3, -1, 1, 3))]),
        street_shot('Scene2Level5', (-5, 2, -6), (0, 1.5, 3), 'Little Mia runs after her kite, and when it lands she cannot find her way back. Her mother is frantic.',
                   [person((0, 0, 3), (0.9, 0.4, 0.6, 1), name='Mia', anim={'times': [0, 10, 19], 'pos': [(0, -0.6, 3), (10, -0.6, 12), (10, -0.6, 12)]}),
                    box((0, 4, 4), (1, 1, 0.1), (1, 0.2, 0.2, 1), name='Kite', yaw=45, anim={'times': [0, 10, 12], 'pos': [(0, 4, 4), (10, 5, 13), (11, 0.3, 14)]}),
                    person((-4, 0, 0), (0.4, 0.3, 0.6, 1), name='Mother', anim={'times': [0, 1, 2, 3], 'yaw': [0, 60, -60, 0], 'loop': True})]),
        call_panel('PoliceCalling5', 'Control calling Unit 7', 'A seven-year-old girl is missing near North Street School. Patrol West Avenue and North Street past the checkpoints, find her, and bring her to Police Station 2.', 'yes5', 'no5'),
        bike_start_shot('Scene111111Level1D5', "'Unit 7, starting the search.' West, then all the way up West Avenue to North Street."),
        shot('Scene3Level5', (60, 3, -20), (50, 1, -40), 'You found Mia by the fountain and bring her to Police Station 2.',
             [person((48, -0.4, -42), (0.9, 0.4, 0.6, 1), name='Mia')]),
        street_shot('Scene4Level5', (3, 1.6, -4), (0, 1, 1.5), 'Her mother is waiting at the gate.',
                   [person((0, 0, 2), (0.4, 0.3, 0.6, 1), name='Mother', yaw=180, anim={'times': [0, 6], 'pos': [(0, 0, 4), (0, 0, 1)]}), person((0, -0.6, 0), (0.9, 0.4, 0.6, 1), name='Mia')]),
        street_shot('Scene5Level5', (2, 1.5, -3), (0, 1, 0.5), "Hugs and tears. 'Thank you, officer! We will never let go of her hand again.'",
                   [person((-0.4, 0, 0.5), (0.4, 0.3, 0.6, 1), name='Mother', yaw=90), person((0.3, -0.6, 0.5), (0.9, 0.4, 0.6, 1), name='Mia', yaw=-90), person((1.5, 0, 2), COP, name='Officer', yaw=-150)]),
        aerial('Scene6Level5', (0, 0), 'End of the shift. The city is safe and sound.', dist=160, height=90, yaw=30),
    ]
    l, full, f = traffic_level(5, pts, goals, story=story)
    levels.append(l); checks.append(('traffic level 5', full, f))
    return levels, checks
