# Lays out scenes/CareerGamePlay.yaml: python3 content/tools/scenegen/assemble.py
# It checks every level's route against the roads and obstacles first and says what is wrong.
import os
from main import *

HEADER = '''# The career scene: every level of every duty at once. The controller (Manager) switches on
# the world, the vehicle and the level object of the chosen duty and level.
#
# Laid out by content/tools/scenegen/assemble.py (it checks the routes first). A shot's props
# are its children, placed in the frame of the shot's own camera.
#
# Layout (y up, metres): the city, the forest and the village share the ground plan around the
# origin; only the world of the chosen duty is ever active. Staged close-ups of the cut-scenes
# stand on their own ground far to the north (z 3000), out of sight of every world, in a city
# street (CityMode/CityStageSet) or a forest clearing (ForestMode/ForestStageSet).
#
# Routes: every level's checkpoints stand at corners, so each straight line from the vehicle's
# start to the first checkpoint, from one checkpoint to the next and from the last one to the
# level's trigger runs along open road. Side roads off a route are taped off with "fail" volumes.
#
# Traffic levels start the motorbike at the south end of Centre Avenue (0, -115):
#   1 speeding car: (0,-100) (100,-100) (100,0), then CompleteTraffic1 at (70,0)
#   2 stolen jeep:  (0,-100) (-100,-100) (-100,0), then ChaseJeep at (-78,0); the jeep flees east
#   3 bus crash:    (0,0) (100,0) (100,100), then CompleteTraffic3 at (110,100) by the bus
#   4 drunk driver: (0,-100) (-100,-100) (-100,0) (-50,0), station 1 gate (-50,12), CompleteTraffic4 (-50,52)
#   5 lost girl:    (0,-100) (-100,-100) (-100,100) (0,100) (0,0) (50,0), station 2 gate (50,-12),
#                   CompleteTraffic5 (50,-52)
# Forest levels start the police car at the south end of the main road (0, -130):
#   1 lost hikers:  (0,80) (-100,80) (-100,-60), forest station 1 gate (-110,-60), CompleteForest1 (-140,-60)
#   2 poachers:     (0,80) (100,80) (100,-60), then CompleteForest2 at (64,-60)
#   3 tiger:        (0,-60) (-100,-60) (-100,80), then ChaseTiger at (-72,80); the tiger flees east
#   4 forest fire:  (0,-60) (100,-60) (100,80), forest station 2 gate (110,80), CompleteForest4 (140,80)
#   5 monkey:       (0,80) (-100,80) (-100,-60), then ChaseMonkey at (-72,-60); the monkey flees east
# Village levels bring their own car and controls; the last checkpoint shows the finishing panel:
#   1 market round: from (-60,-90): (-60,60) (60,60) (60,-60) (-20,-60)
#   2 night round:  from (60,-90): (60,60) (-60,60) (-60,-60) (20,-60)
scene: CareerGamePlay
include: [shared/ui.yaml, shared/world.yaml]
templates:
  # A phone call from control: who calls, what happened, and the two answers.
  CallPanel:
    template: Dialog
    children:
      - name: Accept
        template: Btn
        components:
          - {kind: UiRect, offset: [-170, 140, 0], size: [300, 70, 0], color: [0.05, 0.45, 0.15, 1]}
          - {kind: Button, label: "Accept"}
      - name: Decline
        template: Btn
        components:
          - {kind: UiRect, offset: [170, 140, 0], size: [300, 70, 0], color: [0.6, 0.12, 0.12, 1]}
          - {kind: Button, label: "Decline"}
  # A driving control held down by the thumb.
  DriveButton:
    template: Btn
    components:
      - {kind: UiRect, size: [140, 140, 0], color: [0.1, 0.1, 0.1, 0.55]}
      - {kind: TouchControl}
'''

city, city_obst = city_world()
forest, forest_obst = forest_world()
village, village_obst = village_world()
tlevels, tchecks = build_traffic()
flevels, fchecks = build_forest()
for l in tlevels: city.add(l)
for l in flevels: forest.add(l)
v1, v1pts = village_level(1, (-60, -90), [(-60, 60), (60, 60), (60, -60), (-20, -60)],
                          ['Village patrol: the market round. Follow the checkpoints round the green.',
                           'The market is quiet and every stall is locked up. Nice and peaceful.'])
v2, v2pts = village_level(2, (60, -90), [(60, 60), (-60, 60), (-60, -60), (20, -60)],
                          ['Village patrol: the night round. Check every lane before bedtime.',
                           'All doors are shut and the lamps are lit. The village can sleep.'])
village.add(v1, v2, VILLAGE_SUN)

# ---- route checks
for name, pts, fl in tchecks:
    problems += check_route(name, pts, route_roads, city_obst, fl)
for name, pts, fl in fchecks:
    problems += check_route(name, pts, forest_roads, forest_obst, fl)
for name, pts in [('village level 1', v1pts), ('village level 2', v2pts)]:
    problems += check_route(name, pts, village_roads, village_obst, [])

# ---- the entry shot shared by all four station gates: the player's own vehicle, held before the
# gate's real barrier, seen from behind its left shoulder looking at the gate (its guard on the
# right) while the guard raises the arm; the camera follows whichever vehicle is out on this duty
entry = O('Scene1Level1', template='Shot', pos=(0, 5, 0),
          comps=[C('Label', text='The guard checks your badge, salutes, and raises the barrier.'),
                 C('ChaseTargets', vehicles=[path('BikePlayer'), path('playerCar')],
                   facing=[path(n + 'GateMark') for n in ('Station1', 'Station2', 'ForestStation1', 'ForestStation2')]),
                 C('ChaseCamera', target=P('BikePlayer'), bearing=-30, distance=9, height=3,
                   lookHeight=2.2, lag=0.3, turnLag=0.5, speedWidening=0)],
          # the arm's motor, heard as the gate's barrier rises (2 s after the horn)
          children=[O('BarrierMotor', comps=[C('AudioSource', clip='barrier', playOnEnable=True, volume=0.45)])])
cut = O('Cutscenes', children=[entry])

def slots():
    order = ['Complete', 'Fail', 'Pause', 'MainCamera', 'Transition', 'Skip', 'CityMode', 'ForestMode', 'VillageMode',
             'AdvertizementPanel', 'StationEntry1', 'barrieranimatorstation1', 'StationEntry2', 'barrieranimatorstation2',
             'Scene11Level1', 'Scene111Level1', 'Scene1111Level1', 'Scene11111Level1', 'PoliceCalling', 'Scene111111Level1',
             'Scene1Level1', 'Scene2Level1', 'Scene3Level1', 'Scene4Level1', 'Scene5Level1', 'Scene6Level1', 'BikePlayer', 'playerCar',
             'BikeCanvas', 'CarCanvas', 'CarUI', 'BikeUI', 'jeepchase', 'Scene1Level2', 'Scene2Level2', 'Scene3Level2', 'Scene4Level2',
             'PoliceCalling2', 'Scene5Level2', 'Scene6Level2', 'Scene7Level2', 'ChaseJeep', 'Scene1Level3', 'Scene2Level3', 'Scene3Level3',
             'Scene4Level3', 'PoliceCalling3', 'Scene5Level3', 'Scene6Level3', 'Scene7Level3', 'Scene8Level3', 'Scene9Level3',
             'Scene1Level4', 'Scene2Level4', 'Scene3Level4', 'Scene4Level4', 'Scene5Level4', 'PoliceCalling4', 'Scene2Level4D',
             'Scene5Level3D', 'Scene111111Level1D', 'Scene6Level4', 'Scene7Level4', 'Scene8Level4', 'Scene9Level4', 'Scene1Level5',
             'Scene2Level5', 'Scene111111Level1D5', 'PoliceCalling5', 'Scene3Level5', 'Scene4Level5', 'Scene5Level5', 'Scene6Level5',
             'StationEntry1F', 'barrieranimatorstation1F', 'StationEntry2F', 'barrieranimatorstation2F', 'Scene011Level1F',
             'Scene1Level1F', 'Scene2Level1F', 'Scene3Level1F', 'PoliceCalling1F', 'Scene4Level2D1', 'Scene44Level1F', 'Scene5Level1F',
             'Scene6Level1F', 'Scene7Level1F', 'Scene8Level1F', 'Dog', 'Scene1Level2F', 'Scene2Level2F', 'PoliceCalling2F',
             'Scene4Level2D2F', 'Scene44Level12F', 'Scene5Level2F', 'Scene6Level2F', 'Scene1Level3F', 'Scene2Level3F', 'PoliceCalling3F',
             'Scene4Level2D3F', 'Scene44Level13F', 'Scene5Level3F', 'Scene6Level3F', 'Scene7Level13F', 'ChaseTiger', 'Tigerrunning',
             'tigerchild', 'Scene1Level4F', 'Scene2Level4F', 'Scene3Level4F', 'Scene4Level4F', 'PoliceCalling4F', 'Scene4Level2D4F',
             'Scene44Level14F', 'Scene5Level4F', 'Scene6Level4F', 'Scene7Level14F', 'Scene1Level5F', 'Scene2Level5F', 'PoliceCalling5F',
             'Scene4Level2D5F', 'Scene44Level15F', 'Scene3Level5F', 'chaseMonkey', 'MonkeyChild', 'mokeyrunning', 'Scene4Level5F',
             'pathwaymonkey']
    f = {n: P(n) for n in order}
    f['TrafficLevels'] = [P('TrafficLevel%d' % i) for i in range(1, 6)]
    f['ForestLevels'] = [P('ForestLevel%d' % i) for i in range(1, 6)]
    f['VillageLevels'] = [P('VillageLevel1'), P('VillageLevel2')]
    f['Players'] = [P('BikePlayer'), P('playerCar'), P('VillageCar1'), P('VillageCar2')]
    f['click'] = P('Manager/click'); f['HornEntry'] = P('Manager/HornEntry'); f['bushorn1'] = P('Manager/bushorn1'); f['controls'] = P('Manager/controls')
    return f

manager = O('Manager', comps=[C('CareerGamePlay', **slots())], children=[
    O('click', comps=[C('AudioSource', clip='click')]),
    O('HornEntry', comps=[C('AudioSource', clip='horn')]),
    O('bushorn1', comps=[C('AudioSource', clip='bushorn')]),
    O('controls', comps=[C('ControlScheme')])])
# each world brings its own sun
roots = [manager, bike(), forest_car(), city, forest, village, cut, hud()]

def block_style(c):
    out = ['    components:', '      - kind: CareerGamePlay']
    for k, v in c.fields.items():
        if isinstance(v, list):
            out.append('        %s:' % k)
            for x in v: out.append('          - ' + x)
        else:
            out.append('        %s: %s' % (k, v))
    return out

lines = HEADER.rstrip('\n').split('\n') + ['objects:']
# the manager in block style, the rest by the generic writer
lines += ['  - name: Manager'] + block_style(manager.comps[0]) + ['    children:']
for ch in manager.children: lines += ch.lines(6)
for r in roots[1:]: lines += r.lines(2)
write_scene('CareerGamePlay', lines, 'assemble.py')
total = sum(r.count() for r in roots)
print('objects', total)
for p in problems: print('PROBLEM', p)
if problems: raise SystemExit(1)
