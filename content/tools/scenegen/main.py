# The vehicles, the village and its levels, and the panels over the career scene.
from forest import *
import vocabulary


VW = 10
village_roads = [Road('x', -60, -65, 65, VW), Road('x', 60, -65, 65, VW), Road('z', -60, -100, 65, VW), Road('z', 60, -100, 65, VW)]

# What the driving pointer steers for once the route is done: the level's goal, or the fleeing target.
GOALS = vocabulary.GOALS + vocabulary.CATCHES

def icon_btn(b, shape, size=56, caption=None):
    """A button showing a drawn picture: in the middle instead of a caption, or above `caption`."""
    if caption is None:
        b.add(O('Icon', comps=[C('UiRect', size=[size, size, 0], color=[0, 0, 0, 0]), C('Icon', shape=shape)]))
        return b
    b.comps.append(C('Label', text=caption, size=24, color=[1, 1, 1, 1], alignment='bottom'))
    b.add(O('Icon', comps=[C('UiRect', anchor=[0.5, 0, 0], offset=[0, 10, 0], size=[44, 44, 0], color=[0, 0, 0, 0]), C('Icon', shape=shape)]))
    return b

def vehicle_ui(prefix, canvas_name, ui_name, extra_buttons, ui_active=False, camera=None):
    """A canvas riding with a vehicle: the pause button (always there while the vehicle is) and
    the driving controls, which the level scripts show and hide."""
    ui = O(ui_name, template='Canvas', active=ui_active)
    ui.add(O(prefix + 'SteerLeft', template='DriveButton', comps=[C('UiRect', anchor=[0, 1, 0], offset=[40, -40, 0]), C('Button', label='<'), C('TouchControl', action='left')]),
           O(prefix + 'SteerRight', template='DriveButton', comps=[C('UiRect', anchor=[0, 1, 0], offset=[200, -40, 0]), C('Button', label='>'), C('TouchControl', action='right')]),
           O(prefix + 'Brake', template='DriveButton', comps=[C('UiRect', anchor=[1, 1, 0], offset=[-200, -40, 0]), C('Button', label='Brake'), C('TouchControl', action='brake')]),
           O(prefix + 'Throttle', template='DriveButton', comps=[C('UiRect', anchor=[1, 1, 0], offset=[-40, -40, 0]), C('Button', label='Go'), C('TouchControl', action='throttle')]),
           # the wheel of the steering-wheel scheme (shown only under that scheme)
           O(prefix + 'Wheel', comps=[C('UiRect', anchor=[0, 1, 0], offset=[30, -30, 0], size=[300, 300, 0], color=[0, 0, 0, 0]), C('SteeringWheel')]),
           # back on the road at the last checkpoint passed
           O(prefix + 'Reset', template='DriveButton', comps=[C('UiRect', anchor=[0, 0, 0], offset=[20, 322, 0], size=[140, 96, 0]), C('Button', label='Reset'), C('TouchControl', action='reset')]))
    ui.add(*extra_buttons)
    if camera:
        # the arrow to the next checkpoint, then to the level's trigger or the fleeing target
        ui.add(O(prefix + 'Pointer', comps=[C('UiRect', anchor=[0.5, 0, 0], offset=[0, 64, 0], size=[130, 120, 0], color=[0, 0, 0, 0],
                                              tall=True, tallAnchor=[0.5, 0, 0], tallOffset=[0, 440, 0]),
                                              C('TargetPointer', driverCamera=P(camera), targetTags=GOALS)]))
        # the speed between the thumbs (above them on a phone held upright), the map under the pause button
        vehicle = camera.rsplit('/', 1)[0]
        ui.add(O(prefix + 'Speedometer', comps=[C('UiRect', anchor=[0.5, 1, 0], offset=[0, -30, 0], size=[130, 130, 0], color=[0, 0, 0, 0],
                                                  tall=True, tallAnchor=[0.5, 1, 0], tallOffset=[0, -220, 0]),
                                                  C('Speedometer', vehicle=P(vehicle), driverCamera=P(camera))]),
               O(prefix + 'Minimap', comps=[C('UiRect', anchor=[1, 0, 0], offset=[-20, 190, 0], size=[190, 190, 0], color=[0, 0, 0, 0]),
                                              C('Minimap', driverCamera=P(camera), roads=['CityMode/Roads', 'ForestMode/ForestRoads', 'VillageMode/Lanes'],
                                                pieces=['Road', 'Driveway', 'Junction', 'Lane', 'Track', 'Crossing'], targetTags=GOALS, range=110)]))
    canvas = O(canvas_name, template='Canvas', children=[
        icon_btn(btn(prefix + 'PauseButton', '', ['CareerGamePlay.pause'], offset=(-20, 80), size=(96, 96), anchor=(1, 0)), 'pause'), ui])
    return canvas

def vehicle_sounds(engine, chased=()):
    """What a player's vehicle sounds like as it goes: engine, tyres, knocks, checkpoint chimes
    and, in a chase, the siren (a loop heard over everything else, so kept to about the loudness
    of the engine and the world round it)."""
    out = [O('Engine', comps=[C('EngineSound', engine=engine)]),
           O('Tyres', comps=[C('SkidSound', volume=0.7)]),
           O('Knock', comps=[C('ImpactSound')]),
           O('Chime', comps=[C('ChimeSound', volume=0.6)])]
    if chased:
        out.append(O('ChaseWail', comps=[C('ChaseSiren', volume=0.4, chased=[P(c) for c in chased])]))
    return out

def bike():
    horn_btn = icon_btn(btn('BikeHornButton', 'Horn', ['CareerGamePlay.hornsound1'], offset=(-40, -200), size=(140, 96), anchor=(1, 1)), 'sound', caption='Horn')
    siren_on = icon_btn(btn('SirenOnButton', 'Siren', ['AlarmManager.alarmplay'], offset=(20, 110), size=(140, 96), anchor=(0, 0)), 'siren', caption='Siren')
    siren_off = icon_btn(btn('SirenOffButton', 'Siren off', ['AlarmManager.AlarmStop'], offset=(170, 110), size=(140, 96), anchor=(0, 0)), 'mute', caption='Siren off')
    tow = btn('TowButton', 'Call tow truck', ['jeepenable.jeepstart'], offset=(20, 216), size=(290, 96), anchor=(0, 0))
    canvas = vehicle_ui('Bike', 'BikeCanvas', 'BikeUI', [horn_btn, siren_on, siren_off, tow], camera='BikePlayer/MainCamera')
    x, z = BIKE_START
    return O('BikePlayer', tag='Player', active=False, pos=(x, 0.7, z), rot=(0, 0, 0),
             comment="The police motorbike of the traffic duty. It starts at the south end of Centre Avenue\nfor every traffic level; the chase camera (MainCamera) rides behind it.",
             comps=[C('Rigidbody', mass=260, keepUpright=True),
                    C('BoxCollider', size=[0.7, 1.1, 2.1], center=[0, 0.45, 0]),
                    C('PoliceBike', hornSound=P('BikePlayer/Horn'), wheelModels=[P('BikePlayer/Lean/FrontWheel'), P('BikePlayer/Lean/RearWheel')], leanModel=P('BikePlayer/Lean')),
                    C('PlayerGamePlay', manager=P('Manager')), C('HitCounter', ignoreTags=GOALS + ['Player'])],
             children=[O('Lean', children=bike_lean_parts()),
                       O('Sparks', pos=(0, -0.2, 1.0), comps=[C('ParticleEmitter', effect='sparks', rate=30, spread=0.4)]),
                       O('Siren', pos=(0, 1.05, -0.85), scale=(0.3, 0.1, 0.1), comps=[C('PoliceSiren', sound=P('SirenControl/Wail')), C('MeshRenderer', color=[0.1, 0.3, 1, 1])]),
                       O('Horn', comps=[C('AudioSource', clip='horn', spatial=True)]),
                       *vehicle_sounds('bike', chased=['jeepchase']),
                       O('MainCamera', pos=(0, 2.2, -5.5), rot=(8, 0, 0), comps=[C('Camera', depth=0, fieldOfView=62, **CITY_SKY),
                                                                               C('ChaseCamera', target=P('BikePlayer'), distance=5.5, height=2.2, lookHeight=1.1)]),
                       canvas])

def police_car(name, pos, yaw, camera_name, canvas, extra_children=(), manager=True, comment=None, sky=None, chased=()):
    comps = [C('Rigidbody', mass=1300),
             C('BoxCollider', size=[1.9, 1.1, 4.4], center=[0, 0.45, 0]),
             C('PoliceCar', hornSound=P(name + '/Horn'), wheelModels=[P(name + '/WheelFL'), P(name + '/WheelFR'), P(name + '/WheelRL'), P(name + '/WheelRR')])]
    if manager: comps += [C('PlayerGamePlay', manager=P('Manager')), C('HitCounter', ignoreTags=GOALS + ['Player'])]
    camera = O(camera_name, pos=(0, 2.6, -7), rot=(10, 0, 0), comps=[
        C('Camera', depth=0, fieldOfView=62, **(sky or {})),
        C('ChaseCamera', target=P(name), distance=7, height=2.6, lookHeight=1)])
    return O(name, tag='Player', active=False, pos=(pos[0], 0.7, pos[1]), rot=(0, yaw, 0), comment=comment, comps=comps,
             children=police_car_parts(['WheelFL', 'WheelFR', 'WheelRL', 'WheelRR'], siren=name + '/ChaseWail' if chased else None)
             + [O('Horn', comps=[C('AudioSource', clip='horn', spatial=True)])] + vehicle_sounds('car', chased)
             + [camera] + list(extra_children) + [canvas])

def forest_car():
    horn_btn = icon_btn(btn('CarHornButton', 'Horn', ['CareerGamePlay.hornsound1'], offset=(-40, -200), size=(140, 96), anchor=(1, 1)), 'sound', caption='Horn')
    canvas = vehicle_ui('Car', 'CarCanvas', 'CarUI', [horn_btn], camera='playerCar/CarCamera')
    dog = O('Dog', active=False, pos=(0.3, 0.15, -0.95), rot=(0, 60, 0), scale=(0.85, 0.85, 0.85),
            comment='Rex the police dog rides on the back seat once the drive starts, looking out of the window.',
            children=dog_parts())
    # dust thrown up by the rear wheels on the dirt tracks, sparks when the car stops short
    dust = [O('Dust' + side, pos=(x, -0.6, -1.5), comps=[C('ParticleEmitter', effect='dust', rate=24, size=0.9, spread=0.3)])
            for side, x in (('L', -0.8), ('R', 0.8))]
    sparks = O('Sparks', pos=(0, -0.2, 2.2), comps=[C('ParticleEmitter', effect='sparks', rate=40, spread=0.6)])
    return police_car('playerCar', CAR_START, 0, 'CarCamera', canvas, extra_children=[dog] + dust + [sparks], sky=FOREST_SKY,
                      chased=['ChaseTiger', 'chaseMonkey'],
                      comment='The police car of the forest duty. It starts at the south end of the main forest road\nfor every forest level.')

def village_level(i, start, pts_after, story_lines):
    lvl = O('VillageLevel%d' % i, active=False)
    # the village by day: birds, a cow bell, a cockerel; the night round: crickets and an owl
    lvl.add(O('Ambience', comps=[C('AudioSource', clip='ambience:night' if i == 2 else 'ambience:village',
                                   loop=True, playOnEnable=True, volume=0.8)]))
    carname = 'VillageCar%d' % i
    ui = vehicle_ui('Village%d' % i, 'VillageCanvas%d' % i, 'VillageUI%d' % i,
                    [icon_btn(btn('Village%dHornButton' % i, 'Horn', ['CareerGamePlay.hornsound1'], offset=(-40, -200), size=(140, 96), anchor=(1, 1)), 'sound', caption='Horn')], ui_active=True,
                    camera='%s/VillageCamera%d' % (carname, i))
    night = i == 2
    carobj = police_car(carname, start, 0, 'VillageCamera%d' % i, ui, sky=NIGHT_SKY if night else VILLAGE_SKY)
    carobj.active = None  # active with its level
    lvl.add(carobj)
    done = O('VillageDone%d' % i, template='Dialog', children=[
        O('Title', comps=[C('Label', text='Patrol complete')]),
        O('Text', comps=[C('UiRect', offset=[0, -60, 0], size=[700, 100, 0]), C('Label', text=story_lines[1])]),
        O('Record', template='Text', comps=[C('UiRect', offset=[0, 15, 0], size=[700, 40, 0]), C('Label', text='', size=24, color=[0.85, 0.92, 1, 1])]),
        O('Stars', comps=[C('UiRect', offset=[0, 60, 0], size=[200, 50, 0], color=[0, 0, 0, 0]), C('StarRating')]),
        btn('Village%dNextButton' % i, 'Next patrol', ['CareerGamePlay.next'], offset=(-150, 140), size=(260, 96)),
        btn('Village%dHomeButton' % i, 'Main menu', ['CareerGamePlay.home'], offset=(150, 140), size=(260, 96))])
    pts = [start] + pts_after
    cps, names = cp_chain('V%d' % i, pts, done.name)
    route = O('VillageRoute%d' % i, children=cps)
    if night:  # the night round: moonlight, found before the village's sun
        lvl.children.insert(0, O('Moon', rot=(55, 150, 0), comps=[C('Light', color=[0.55, 0.6, 0.85, 1], intensity=0.55, ambient=[0.14, 0.16, 0.26, 1])]))
    lvl.add(route, O('VillageBrief%d' % i, template='Text', comps=[C('UiRect', anchor=[0, 0, 0], offset=[20, 64, 0], size=[520, 76, 0], color=[0, 0, 0, 0.6]), C('Label', text=story_lines[0], size=24)]), done)
    return lvl, pts

def village_world():
    w = O('VillageMode', active=False, comment='The village: a square loop of lanes round the green, houses inside and out.')
    w.add(O('VillageGround', template='Building', pos=(0, -0.5, 0), scale=(300, 1, 300), comps=[C('MeshRenderer', color=[0.4, 0.55, 0.3, 1], material='grass')]))
    lanes = O('Lanes')
    for i, r in enumerate(village_roads):
        cx, cz = r.center()
        sc = (r.length(), 1, r.w) if r.axis == 'x' else (r.w, 1, r.length())
        lanes.add(O('Lane%d' % (i + 1), template='Road', pos=(cx, 0.02, cz), scale=sc, comps=[C('MeshRenderer', color=[0.35, 0.33, 0.3, 1])]))
    w.add(lanes)
    houses = O('Houses')
    obstacles = []
    spots = [(-30, -30), (30, -30), (-30, 30), (30, 30), (-100, 0), (100, 0), (0, 100), (-100, 100), (100, 100), (-100, -110), (100, -110), (0, -110)]
    for k, (x, z) in enumerate(spots):
        h = random.choice([4, 5, 6])
        wall = random.choice([(0.92, 0.86, 0.72, 1), (0.85, 0.62, 0.48, 1), (0.95, 0.94, 0.9, 1), (0.8, 0.75, 0.55, 1)])
        roof = random.choice([(0.62, 0.25, 0.18, 1), (0.45, 0.3, 0.22, 1), (0.35, 0.36, 0.4, 1)])
        # the front faces the nearest lane
        yaw = 0 if abs(z) >= abs(x) and z < 0 else 180 if abs(z) >= abs(x) else (90 if x < 0 else -90)
        if abs(x) < 40 and abs(z) < 40: yaw = 180 if z < 0 else 0  # round the green: facing out
        houses.add(O('House%d' % (k + 1), pos=(x, 0, z), rot=(0, yaw, 0), children=[
            O('Walls', template='Building', pos=(0, h / 2, 0), scale=(12, h, 10), comps=[C('MeshRenderer', color=list(wall), material='plain')])]
            + house_parts(12, 10, h, wall, roof)))
        obstacles.append((x - 6, z - 6, x + 6, z + 6))
    houses.add(O('Church', template='Building', pos=(0, 5, 0), scale=(10, 10, 16), comps=[C('MeshRenderer', color=[0.85, 0.82, 0.75, 1], material='plain')],
                 children=[M('Roof', pos=(0, 0.65, 0), scale=(1.1, 0.3, 1.04), color=(0.4, 0.3, 0.3, 1), shape='wedge', material='roof'),
                           M('Tower', pos=(0, 0.35, -0.56), scale=(0.45, 1.7, 0.3), color=(0.8, 0.77, 0.7, 1)),
                           M('Spire', pos=(0, 1.55, -0.56), scale=(0.5, 0.8, 0.32), color=(0.35, 0.3, 0.32, 1), shape='cone'),
                           M('Door', pos=(0, -0.3, -0.72), scale=(0.22, 0.4, 0.02), color=(0.35, 0.22, 0.12, 1))]))
    obstacles.append((-5, -8, 5, 8))
    # trees round the village and on the green
    for k, (x, z) in enumerate([(-20, 0), (20, 0), (0, 30), (0, -30), (-85, -40), (85, 40), (-85, 60), (85, -60), (-30, 85), (30, -85), (40, 85), (-40, -85)]):
        houses.add(O('VillageTree%d' % (k + 1), template='LeafyTree' if k % 3 else 'Tree', pos=(x, 0, z)))
        obstacles.append((x - 0.6, z - 0.6, x + 0.6, z + 0.6))
    # market stalls on the green, striped awnings over their counters
    for k, (x, z) in enumerate([(-12, 16), (-4, 17), (4, 17), (12, 16), (-12, -16), (12, -16)]):
        awning = [(0.85, 0.2, 0.2, 1), (0.2, 0.45, 0.8, 1), (0.95, 0.75, 0.15, 1)][k % 3]
        houses.add(O('Stall%d' % (k + 1), pos=(x, 0, z), rot=(0, 0 if z > 0 else 180, 0), children=[
            M('Counter', pos=(0, 0.5, 0), scale=(3, 1, 1.4), color=(0.55, 0.38, 0.22, 1)),
            M('Goods', pos=(0, 1.1, 0), scale=(2.6, 0.2, 1.1), color=[(0.9, 0.5, 0.1, 1), (0.4, 0.7, 0.2, 1), (0.85, 0.2, 0.3, 1)][k % 3]),
            M('PoleL', pos=(-1.4, 1.3, 0.6), scale=(0.1, 2.6, 0.1), color=DARK),
            M('PoleR', pos=(1.4, 1.3, 0.6), scale=(0.1, 2.6, 0.1), color=DARK),
            M('Awning', pos=(0, 2.75, 0.1), rot=(0, 90, 0), scale=(1.9, 0.5, 3.3), color=awning, shape='wedge')]))
        obstacles.append((x - 1.6, z - 0.8, x + 1.6, z + 0.8))
    w.add(houses)
    # street lamps along the inner side of the lanes (no colliders: they stand off the road)
    lamps = O('StreetLamps')
    k = 0
    for r in village_roads:
        for t in range(-45, 46, 30):
            k += 1
            inward = -1 if r.c > 0 else 1
            x, z = (t, r.c + inward * 6.5) if r.axis == 'x' else (r.c + inward * 6.5, t)
            yaw = (0 if inward > 0 else 180) if r.axis == 'x' else (90 if inward > 0 else -90)
            lamps.add(O('StreetLamp%d' % k, pos=(x, 0, z), rot=(0, yaw, 0), children=[
                M('Pole', pos=(0, 2.5, 0), scale=(0.14, 5, 0.14), color=DARK, shape='cylinder', material='metal'),
                M('Arm', pos=(0, 4.95, -0.6), scale=(0.08, 0.08, 1.3), color=DARK, material='metal'),
                M('LampHead', pos=(0, 4.85, -1.2), scale=(0.45, 0.16, 0.3), color=(1, 0.86, 0.55, 1), material='lamp')]))
    w.add(lamps)
    return w, obstacles

# The village sun comes after the levels in the tree, so the night round's moon shines instead.
VILLAGE_SUN = O('VillageSun', rot=(35, -40, 0), comps=[C('Light', color=[1, 0.9, 0.74, 1], intensity=1, ambient=[0.44, 0.41, 0.38, 1])])

TRAFFIC_PAR = [25, 32, 40, 36, 63]
FOREST_PAR = [42, 40, 39, 34, 50]
VILLAGE_PAR = [39, 39]

def button_row(name, buttons, top=372, height=230):
    """Buttons side by side from `top` down, wrapping into more rows on a narrow screen; the
    lowest row of a landscape screen stays clear of the bottom-left advertising rectangle."""
    return O(name, comps=[C('UiRect', anchor=[0.5, 0, 0], offset=[0, top, 0], size=[-40, height, 0], color=[0, 0, 0, 0]),
                          C('UiFlow', spacing=24, fromTop=True)], children=buttons)

def hud():
    h = O('HUD', template='Canvas', comment='Panels over the whole career scene. Later siblings draw on top: the transition first, so\nthe Skip button stays on it and can be pressed while it shows.')
    h.add(O('Transition', template='Fade'))
    h.add(btn('Skip', 'Skip >>', ['CareerGamePlay.skip'], offset=(-20, 186), size=(160, 96), anchor=(1, 0)))
    h.children[-1].active = False
    for n, tag_, title, msg, handler in [('StationEntry1', 'Entry1', 'Police Station 1', 'The gate is closed. Sound the horn to be let in.', 'Entry1'),
                                         ('StationEntry2', 'Entry2', 'Police Station 2', 'The gate is closed. Sound the horn to be let in.', 'Entry2'),
                                         ('StationEntry1F', 'Entry1F', 'Forest Station 1', 'The gate is closed. Sound the horn for the guard.', 'Entry1F'),
                                         ('StationEntry2F', 'Entry2F', 'Forest Station 2', 'The gate is closed. Sound the horn for the guard.', 'Entry2F')]:
        h.add(O(n, template='Dialog', children=[O('Title', comps=[C('Label', text=title)]), O('Text', comps=[C('Label', text=msg)]),
                                               btn(n + 'Button', 'Sound the horn', ['CareerGamePlay.' + handler], offset=(0, 130), size=(300, 96))]))
    h.add(O('AdvertizementPanel', template='Dialog', children=[O('Title', comps=[C('Label', text='Advertisement')]),
                                                               O('Text', comps=[C('Label', text='A short advertisement follows. Your duty starts right after it.')])]))
    h.add(O('Complete', template='Panel', children=[
        O('Title', comps=[C('Label', text='Level complete!')]),
        # the level's time and hits, and the best so far; the stars they earn
        O('Record', template='Text', comps=[C('UiRect', anchor=[0.5, 0, 0], offset=[0, 150, 0], size=[900, 50, 0]),
                                            C('Label', text='', size=28, color=[0.85, 0.92, 1, 1])]),
        O('Stars', comps=[C('UiRect', anchor=[0.5, 0, 0], offset=[0, 205, 0], size=[240, 72, 0], color=[0, 0, 0, 0]), C('StarRating')]),
        O('Text', template='Text', comps=[C('UiRect', anchor=[0.5, 0, 0], offset=[0, 285, 0], size=[900, 60, 0]),
                                          C('Label', text='Well done, officer. Ready for the next call?')]),
        button_row('CompleteButtons', [
            btn('NextButton', 'Next level', ['CareerGamePlay.next'], size=(280, 96), color=(0.05, 0.45, 0.15, 1)),
            btn('CompleteRestartButton', 'Play again', ['CareerGamePlay.restart'], size=(280, 96)),
            btn('CompleteHomeButton', 'Main menu', ['CareerGamePlay.home'], size=(280, 96))])],
        comps=[C('UiRect', hidesBeneath=True), C('AdsController')]))
    # The full-screen panels hide the notices beneath them (an advert notice still up when the
    # player leaves the route would show through the failure panel's text).
    h.add(O('Fail', template='Panel', children=[
        O('Title', comps=[C('Label', text='You left the route')]),
        O('Text', template='Text', comps=[C('UiRect', anchor=[0.5, 0, 0], offset=[0, 200, 0], size=[900, 60, 0]),
                                          C('Label', text='Control lost track of you, officer. Stay on the marked route.')]),
        button_row('FailButtons', [
            btn('RetryButton', 'Try again', ['CareerGamePlay.retry'], size=(280, 96), color=(0.05, 0.45, 0.15, 1)),
            btn('FailHomeButton', 'Main menu', ['CareerGamePlay.home'], size=(280, 96))])],
        comps=[C('UiRect', hidesBeneath=True), C('AdsController')]))
    h.add(O('Pause', template='Panel', children=[
        O('Title', comps=[C('Label', text='Paused')]),
        button_row('PauseButtons', [
            btn('ResumeButton', 'Resume', ['CareerGamePlay.resume'], size=(280, 96), color=(0.05, 0.45, 0.15, 1)),
            btn('PauseRestartButton', 'Restart level', ['CareerGamePlay.restart'], size=(280, 96)),
            btn('PauseHomeButton', 'Main menu', ['CareerGamePlay.home'], size=(280, 96)),
            icon_btn(btn('SteeringButton', 'Controls: wheel', ['CareerGamePlay.steering'], size=(280, 96), extra=[C('SchemeChoice', scheme=2)]), 'steering', caption='Steering wheel'),
            icon_btn(btn('ButtonsButton', 'Controls: buttons', ['CareerGamePlay.buttons'], size=(280, 96), extra=[C('SchemeChoice', scheme=0)]), 'buttons', caption='Buttons')], top=160, height=340)],
        comps=[C('UiRect', hidesBeneath=True), C('AdsController')]))
    v1, v2 = 'VillageMode/VillageLevel1/', 'VillageMode/VillageLevel2/'
    # Drive times within these seconds (a little over a steady drive's) keep the third star.
    h.comps.append(C('LevelRecord', drive=[P('BikePlayer/BikeCanvas/BikeUI'), P('playerCar/CarCanvas/CarUI'),
                                           P(v1 + 'VillageCar1/VillageCanvas1/VillageUI1'), P(v2 + 'VillageCar2/VillageCanvas2/VillageUI2')],
                     vehicles=[P('BikePlayer'), P('playerCar'), P(v1 + 'VillageCar1'), P(v2 + 'VillageCar2')],
                     panels=[P('HUD/Complete'), P(v1 + 'VillageDone1'), P(v2 + 'VillageDone2')],
                     trafficPar=TRAFFIC_PAR, forestPar=FOREST_PAR, villagePar=VILLAGE_PAR, lastNextLabel='End of shift',
                     lastLine='Well done, officer. That was the last call of your shift.'))
    return h
