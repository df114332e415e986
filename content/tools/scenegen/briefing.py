# Lays out scenes/PoliceMeeting.yaml: python3 content/tools/scenegen/briefing.py
import os
from career import *
from main import police_car, vehicle_ui

HEADER = '''# The police station briefing: drive up to the station gate, sound the horn, drive in to the
# meeting point, meet the inspector, then choose a duty and accept or decline it.
#
# Layout (y up, metres): the car starts at (0, -60) on the station road (along +z); the horn
# volume is at z 0, the barrier at z 10, the meeting point at z 32 in the yard, the station house
# beyond it. All three stand on the straight road, so the drive is a straight line.
#
# Laid out by content/tools/scenegen/briefing.py. A shot's props are its children, placed in the
# frame of the shot's own camera.
scene: PoliceMeeting
include: [shared/ui.yaml, shared/world.yaml]
templates:
  DriveButton:
    template: Btn
    components:
      - {kind: UiRect, size: [140, 140, 0], color: [0.1, 0.1, 0.1, 0.55]}
      - {kind: TouchControl}
'''

def duty_panels():
    out = []
    for index, (key, title, blurb, yes, no, _, _) in enumerate([
        ('', 'Traffic duty', 'Ride the police motorbike through the city: speeders, stolen cars, crashes and lost children. Five calls are waiting.',
         'acceptTraf', 'notacceptTraf', 'Traffic duty accepted. Collect your helmet and the motorbike keys.', 'You turned down traffic duty. Back to headquarters.'),
        ('forest', 'Forest duty', 'Drive the police car through the forest reserve with Rex the dog: hikers, poachers, a tiger and a monkey.',
         'acceptfor', 'notacceptfor', 'Forest duty accepted. Rex is already waiting in the car.', 'You turned down forest duty. Back to headquarters.'),
        ('village', 'Village duty', 'Patrol the quiet village lanes in your own police car and check every corner before dark.',
         'acceptvil', 'notacceptvil', 'Village duty accepted. The village car is fuelled and ready.', 'You turned down village duty. Back to headquarters.')]):
        panel = 'acceptancepanel' + key
        out.append(O(panel, template='Dialog', comps=[C('UiRect', color=[0.05, 0.08, 0.18, 1])], children=[
            O('Title', comps=[C('Label', text=title)]), O('Text', comps=[C('Label', text=blurb)]),
            # the answer given, the dialog goes and the reply stands alone
            btn(panel + 'Accept', 'Accept', ['PoliceMeeting.' + yes, 'Switchboard.hide %d' % (2 + index)], offset=(-170, 140), size=(300, 70), color=(0.05, 0.45, 0.15, 1)),
            btn(panel + 'Decline', 'Decline', ['PoliceMeeting.' + no, 'Switchboard.hide %d' % (2 + index)], offset=(170, 140), size=(300, 70), color=(0.6, 0.12, 0.12, 1))]))
    for n, t in [('accepttraffic', 'Traffic duty accepted. Collect your helmet and the motorbike keys.'),
                 ('notaccepttraffic', 'You turned down traffic duty. Back to headquarters.'),
                 ('acceptforest', 'Forest duty accepted. Rex is already waiting in the car.'),
                 ('notacceptforest', 'You turned down forest duty. Back to headquarters.'),
                 ('acceptvillage', 'Village duty accepted. The village car is fuelled and ready.'),
                 ('notacceptvillage', 'You turned down village duty. Back to headquarters.')]:
        # in the middle of the screen, clear of the Skip button in the top-right corner
        out.append(O(n, template='Panel', children=[O('Title', comps=[
            C('UiRect', anchor=[0.5, 0.5, 0], offset=[0, 0, 0], size=[900, 160, 0], color=[0, 0, 0, 0]), C('Label', text=t)])]))
    return out

def build():
    roots = []
    manager = O('Manager', comps=[C('PoliceMeeting',
        UI=P('UI'), MainCamera=P('MainCamera'), tranisitionPanel=P('tranisitionPanel'), StartButton=P('StartButton'),
        StationOpenBarrier=P('StationOpenBarrier'), barrieranimator=P('barrieranimator'), Players=P('Players'),
        Advertisement=P('Advertisement'), OfficerCome=P('OfficerCome'), EnviournmentPolice=P('EnviournmentPolice'),
        RolePanel=P('RolePanel'), acceptancepanel=P('acceptancepanel'), accepttraffic=P('accepttraffic'),
        notaccepttraffic=P('notaccepttraffic'), acceptancepanelforest=P('acceptancepanelforest'), acceptforest=P('acceptforest'),
        notacceptforest=P('notacceptforest'), acceptancepanelvillage=P('acceptancepanelvillage'), acceptvillage=P('acceptvillage'),
        notacceptvillage=P('notacceptvillage'),
        levels=[P('RolePanel/Duties/TrafficDuty'), P('RolePanel/Duties/ForestDuty'), P('RolePanel/Duties/VillageDuty')],
        click=P('Manager/click'), hornopen=P('Manager/hornopen'), barriermotor=P('Manager/barriermotor'))],
        children=[O('click', comps=[C('AudioSource', clip='click')]),
                  O('hornopen', comps=[C('AudioSource', clip='horn')]),
                  # the barrier's motor, heard with the horn: its arm starts 2 s later
                  O('barriermotor', comps=[C('AudioSource', clip='barrier', volume=0.45)])])
    roots.append(manager)
    # presses that take a control down once it has done its work: the engine's start button, and
    # the choice of duty (a duty chosen, its dialog alone is up, so no second choice slips in),
    # and the duty dialogs once answered
    roots.append(O('Switches', comps=[C('Switchboard', objects=[P('StartButton'), P('RolePanel'), P('acceptancepanel'), P('acceptancepanelforest'), P('acceptancepanelvillage')])]))
    roots.append(O('Sun', rot=(50, 30, 0), comps=[C('Light')]))
    # the player's car: the UI (driving controls) rides with it
    ui = O('UI', template='Canvas', children=[
        O('SteerLeft', template='DriveButton', comps=[C('UiRect', anchor=[0, 1, 0], offset=[40, -40, 0]), C('Button', label='<'), C('TouchControl', action='left')]),
        O('SteerRight', template='DriveButton', comps=[C('UiRect', anchor=[0, 1, 0], offset=[200, -40, 0]), C('Button', label='>'), C('TouchControl', action='right')]),
        O('Brake', template='DriveButton', comps=[C('UiRect', anchor=[1, 1, 0], offset=[-200, -40, 0]), C('Button', label='Brake'), C('TouchControl', action='brake')]),
        O('Throttle', template='DriveButton', comps=[C('UiRect', anchor=[1, 1, 0], offset=[-40, -40, 0]), C('Button', label='Go'), C('TouchControl', action='throttle')]),
        # at the bottom between the driving controls, clear of the top banners and the pointer,
        # on a dark strip of its own
        # (on a phone held upright the controls fill the bottom edge: there it stands above them)
        text('Hint', 'Drive up to the station gate.', offset=(0, -24), size=(560, 60), fsize=26, anchor=(0.5, 1), fill=(0, 0, 0, 0.6),
             tall=((0.5, 1), (0, -200))),
        O('Pointer', comps=[C('UiRect', anchor=[0.5, 0, 0], offset=[0, 64, 0], size=[130, 120, 0], color=[0, 0, 0, 0]), C('TargetPointer', driverCamera=P('MainCamera'), targetTags=['HornOpenPoliceBarrier', 'PoliceMeeting'])])])
    car = police_car('Players', (0, -60), 0, 'MainCamera', ui, manager=False, sky=CITY_SKY,
                     comment='The player\'s police car; the driving camera rides behind it.')
    car.active = True
    car.comps.append(C('PlayerPoliceMeeting', manager=P('Manager')))
    roots.append(car)
    # the station grounds
    w = O('Station')
    w.add(O('Ground', template='Building', pos=(0, -0.5, 0), scale=(240, 1, 240), comps=[C('MeshRenderer', color=[0.36, 0.5, 0.3, 1])]))
    w.add(O('StationRoad', template='Road', pos=(0, 0.02, -25), scale=(10, 1, 110)))
    w.add(O('Yard', template='Road', pos=(0, 0.015, 30), scale=(44, 1, 40), comps=[C('MeshRenderer', color=[0.4, 0.4, 0.42, 1])]))
    w.add(O('StationHouse', template='Building', pos=(0, 6, 62), scale=(40, 12, 16), comps=[C('MeshRenderer', color=[0.88, 0.88, 0.9, 1])],
            children=window_bands(12, glass=(0.25, 0.35, 0.5, 1), roof=(0.15, 0.25, 0.6, 1)) + [
                M('BlueBand', pos=(0, 0.32, 0), scale=(1.008, 0.08, 1.008), color=(0.12, 0.25, 0.62, 1)),
                M('Porch', pos=(0, -0.2, -0.56), scale=(0.3, 0.04, 0.14), color=(0.15, 0.25, 0.6, 1)),
                M('PillarL', pos=(-0.13, -0.36, -0.61), scale=(0.015, 0.28, 0.04), color=(0.9, 0.9, 0.9, 1), shape='cylinder'),
                M('PillarR', pos=(0.13, -0.36, -0.61), scale=(0.015, 0.28, 0.04), color=(0.9, 0.9, 0.9, 1), shape='cylinder')]))
    w.add(O('FlagPole', template='Prop', pos=(10, 5, 50), scale=(0.15, 10, 0.15), comps=[C('MeshRenderer', shape='cylinder', color=[0.85, 0.85, 0.85, 1])],
            children=[M('Flag', pos=(6, 0.42, 0), scale=(12, 0.12, 0.3), color=(0.12, 0.25, 0.62, 1))]))
    w.add(O('StationSign', template='Prop', pos=(0, 13.5, 53.8), scale=(16, 2.4, 0.3), comps=[C('MeshRenderer', color=[1, 1, 1, 1])]))
    w.add(O('Door', template='Prop', pos=(0, 1.5, 53.9), scale=(3, 3, 0.2), comps=[C('MeshRenderer', color=[0.3, 0.2, 0.1, 1])]))
    w.add(O('FenceW', template='Building', pos=(-18, 1, 10), scale=(24, 2, 0.5), comps=[C('MeshRenderer', color=[0.3, 0.3, 0.35, 1])]))
    w.add(O('FenceE', template='Building', pos=(18, 1, 10), scale=(24, 2, 0.5), comps=[C('MeshRenderer', color=[0.3, 0.3, 0.35, 1])]))
    w.add(O('barrieranimator', pos=(-5, 1.1, 10), comps=[C('Animation', enabled=False, times=[0, 2], rotations=[[0, 0, 0], [0, 0, 80]])],
            children=barrier_parts()))
    w.add(O('GateHouse', template='Building', pos=(-9, 1.5, 6), scale=(3, 3, 3), comps=[C('MeshRenderer', color=[0.88, 0.88, 0.9, 1])],
            children=[M('Window', pos=(0.2, 0.15, 0), scale=(0.7, 0.35, 1.01), color=(0.3, 0.42, 0.55, 1)),
                      M('Roof', pos=(0, 0.55, 0), scale=(1.2, 0.12, 1.2), color=(0.12, 0.25, 0.62, 1))]))
    w.add(O('Guard', template='Figure', pos=(-7, 0, 8.5), rot=(0, 90, 0),
            children=[O('Body', comps=[C('MeshRenderer', color=list(COP_COLOR))]), O('ArmL', comps=[C('MeshRenderer', color=list(COP_COLOR))]),
                      O('ArmR', comps=[C('MeshRenderer', color=list(COP_COLOR))])]))
    for k, (x, z) in enumerate([(-30, -30), (30, -10), (-35, 30), (35, 30), (-30, 80), (30, 85)]):
        w.add(O('Tree%d' % (k + 1), template='LeafyTree' if k % 2 else 'Tree', pos=(x, 0, z)))
    for k, (x, z, c) in enumerate([(-14, 40, (0.8, 0.1, 0.1, 1)), (-10, 40, (0.9, 0.9, 0.9, 1)), (12, 44, (0.1, 0.3, 0.8, 1))]):
        w.add(O('ParkedCar%d' % (k + 1), template='CarBody', pos=(x, 0, z), children=[O('Body', comps=[C('MeshRenderer', color=list(c))]), O('Roof', comps=[C('MeshRenderer', color=list(c))])],
                comps=[C('BoxCollider', isStatic=True, size=[2, 1.6, 4.4], center=[0, 0.8, 0])]))
    w.add(O('HornPoint', template='Gate', tag='HornOpenPoliceBarrier', pos=(0, 0, 0)))
    w.add(O('MeetingPoint', template='Gate', tag='PoliceMeeting', pos=(0, 0, 32),
            children=[O('Mark', pos=(0, 0.04, 0), scale=(6, 1, 2), comps=[C('MeshRenderer', shape='plane', color=[0.85, 0.75, 0.2, 1])])]))
    roots.append(w)
    # the two shots of the meeting
    # he comes out of the door and all the way up to the car (at the meeting point, left of the camera)
    officer_walk = {'times': [0, 9, 15], 'pos': [(0, 0, 53), (1.2, 0, 38.5), (1.2, 0, 38.5)]}
    roots.append(shot('OfficerCome', (4.5, 1.8, 33), (0.8, 1.4, 42),
                      "Inspector Sharma walks out to meet you. 'Welcome to Central Police Station, officer. We have work for you.'",
                      [person((0, 0, 53), (0.1, 0.12, 0.3, 1), name='Inspector', yaw=180, anim=officer_walk)]))
    # the surroundings: the camera sweeps round the station on its own animation
    frames = [(-45, 22, -10), (0, 28, -25), (45, 22, -10)]
    env = shot('EnviournmentPolice', frames[0], (0, 0, 45),
               'The station looks after the city streets, the forest reserve and the villages. Where will you serve today?')
    env.comps.append(C('Animation', times=[0, 5, 10], positions=[list(f) for f in frames], rotations=[list(look(f, (0, 0, 45))) for f in frames]))
    roots.append(env)
    # the screen
    canvas = O('Canvas', template='Canvas', children=[
        # gone once the engine runs, so it stands over neither the drive nor the cut-scenes
        btn('StartButton', 'Start engine', ['PoliceMeeting.startButton', 'Switchboard.hide 0'], offset=(20, 80), size=(220, 96), anchor=(0, 0), color=(0.05, 0.45, 0.15, 1)),
        btn('StationOpenBarrier', 'Sound the horn', ['PoliceMeeting.StationBarrier'], offset=(0, 120), size=(320, 90)),
        O('Advertisement', template='Dialog', children=[O('Title', comps=[C('Label', text='Advertisement')]),
                                                         O('Text', comps=[C('Label', text='Your duty starts right after this message.')])]),
        O('RolePanel', template='Panel', children=[
            # on a phone held upright the title wraps across the whole width: below the Skip button there
            O('Title', comps=[C('UiRect', tall=True, tallAnchor=[0.5, 0, 0], tallOffset=[0, 196, 0]),
                              C('Label', text="Inspector Sharma: 'Choose your duty, officer.'")]),
            # side by side on a monitor, one above the other on a phone held upright
            O('Duties', comps=[C('UiRect', offset=[0, 40, 0], size=[-40, 560, 0], color=[0, 0, 0, 0]), C('UiFlow', spacing=40)], children=[
                btn('TrafficDuty', 'Traffic duty', ['PoliceMeeting.Trafficmode', 'PoliceMeeting.trafficbutton', 'Switchboard.hide 1'], size=(320, 160)),
                btn('ForestDuty', 'Forest duty', ['PoliceMeeting.Forestmode', 'PoliceMeeting.Forestbutton', 'Switchboard.hide 1'], size=(320, 160)),
                btn('VillageDuty', 'Village duty', ['PoliceMeeting.Villagemode', 'PoliceMeeting.Villagebutton', 'Switchboard.hide 1'], size=(320, 160))])]),
        *duty_panels(),
        # over every panel, so the way out is always there
        btn('SkipButton', 'Skip', ['PoliceMeeting.skipstation'], offset=(-20, 80), size=(150, 96), anchor=(1, 0)),
        O('tranisitionPanel', template='Fade')])
    canvas.children[1].active = False
    roots.append(canvas)
    lines = HEADER.rstrip('\n').split('\n') + ['objects:']
    for r in roots: lines += r.lines(2)
    write_scene('PoliceMeeting', lines, 'briefing.py')
    # the drive: a straight line along x = 0 from the start through both volumes
    for p in [(0, -60), (0, 0), (0, 32)]:
        assert abs(p[0]) < 1

build()
