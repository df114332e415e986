# Lays out the 3D scene behind the main menu (scenes/MainMenu.yaml, between its backdrop
# markers): python3 content/tools/scenegen/menu.py
# The police station at dusk, seen square on from across the street: its lit front with the blue
# band, the barrier and the yard, the patrol car and motorbike parked out front, lamps and trees.
import os
from models import *

def backdrop():
    white = (0.9, 0.9, 0.92, 1); blue = (0.12, 0.25, 0.62, 1)
    objs = [
        O('MenuCamera', pos=(0, 3.2, -16), rot=(4, 0, 0),
          comps=[C('Camera', depth=0, fieldOfView=55, background=[0.32, 0.4, 0.62, 1], fogStart=60, fogEnd=160)]),
        O('Sun', rot=(28, 35, 0), comps=[C('Light', color=[1, 0.82, 0.62, 1], intensity=0.95, ambient=[0.36, 0.38, 0.48, 1])])]
    b = O('Backdrop')
    b.add(O('Ground', template='Prop', pos=(0, -0.05, 0), scale=(260, 0.1, 260), comps=[C('MeshRenderer', color=[0.3, 0.42, 0.28, 1], material='grass')]),
          O('Street', template='Road', pos=(0, 0.01, -4), scale=(260, 1, 12)),
          O('Pavement', template='Road', pos=(0, 0.005, -4), scale=(260, 1, 17), comps=[C('MeshRenderer', color=[0.55, 0.55, 0.56, 1])]))
    for i in range(12):
        b.add(M('Dash%d' % (i + 1), pos=(-44 + i * 8, 0.02, -4), scale=(3, 0.02, 0.25), color=(0.92, 0.92, 0.88, 1)))
    # the yard in front of the house, behind a fence with the barrier at its gate
    b.add(O('Yard', template='Road', pos=(0, 0.012, 12), scale=(40, 1, 20), comps=[C('MeshRenderer', color=[0.42, 0.42, 0.44, 1])]))
    for side in (-1, 1):
        b.add(M('Fence%s' % ('W' if side < 0 else 'E'), pos=(side * 13, 0.6, 2.5), scale=(16, 1.2, 0.25), color=(0.3, 0.3, 0.35, 1)))
    b.add(O('Barrier', pos=(-5, 1.1, 2.5), children=barrier_parts()))
    # the station house: white walls with ribbon windows, a blue band, the lit entrance and sign
    house = O('StationHouse', template='Building', pos=(0, 6, 26), scale=(34, 12, 14),
              comps=[C('MeshRenderer', color=list(white))],
              children=window_bands(12, glass=(0.95, 0.85, 0.55, 1), roof=(0.15, 0.25, 0.6, 1)) + [
                  M('BlueBand', pos=(0, 0.32, 0), scale=(1.008, 0.08, 1.008), color=blue),
                  M('Entrance', pos=(0, -0.33, -0.5), scale=(0.16, 0.34, 0.04), color=(0.95, 0.85, 0.55, 1), material='lamp'),
                  M('Canopy', pos=(0, -0.14, -0.56), scale=(0.26, 0.02, 0.12), color=blue)])
    for k, x in enumerate((-0.36, -0.2, 0.2, 0.36)):
        for row, y in enumerate((-0.12, 0.16)):
            house.add(M('Window%d%d' % (k + 1, row + 1), pos=(x, y, -0.503), scale=(0.1, 0.12, 0.01), color=(0.95, 0.85, 0.55, 1), material='lamp'))
    b.add(house)
    b.add(M('StationSign', pos=(0, 10.6, 18.8), scale=(12, 1.8, 0.3), color=(0.95, 0.95, 1, 1), material='lamp'),
          M('SignText', pos=(0, 10.6, 18.6), scale=(9, 0.7, 0.05), color=blue),
          M('Beacon', pos=(0, 12.5, 24), scale=(1.2, 1, 1.2), color=(0.1, 0.35, 1, 1), shape='sphere', material='lamp'))
    # out front: the patrol car and the motorbike, a street lamp each side, trees behind the fence
    b.add(O('PoliceCar', pos=(5.5, 0.7, -1.5), rot=(0, -35, 0), children=police_car_parts(['WheelFL', 'WheelFR', 'WheelRL', 'WheelRR'])),
          O('Bike', pos=(-6.5, 0.7, -1), rot=(0, 30, 0), children=bike_lean_parts()))
    for side in (-1, 1):
        x = side * 16
        b.add(M('LampPost%s' % ('W' if side < 0 else 'E'), pos=(x, 3, 1.5), scale=(0.2, 6, 0.2), color=DARK),
              M('LampHead%s' % ('W' if side < 0 else 'E'), pos=(x - side * 0.8, 6, 1.5), scale=(1.8, 0.3, 0.5), color=LAMP))
    for k, (x, z) in enumerate([(-24, 14), (24, 12), (-30, 28), (30, 30), (-20, 36), (22, 38)]):
        b.add(O('Tree%d' % (k + 1), template='LeafyTree' if k % 2 else 'Tree', pos=(x, 0, z)))
    return objs + [b]

if __name__ == '__main__':
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scenes', 'MainMenu.yaml')
    text = open(path).read()
    start = '  # ---- behind the menu (laid out by content/tools/scenegen/menu.py)\n'
    end = '  # ---- end of the scene behind the menu\n'
    a = text.index(start) + len(start); e = text.index(end)
    lines = []
    for o in backdrop(): lines += o.lines(2)
    open(path, 'w').write(text[:a] + '\n'.join(lines) + '\n' + text[e:])
