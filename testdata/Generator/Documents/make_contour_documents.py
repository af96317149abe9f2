# Writes the XML form of the contour documents: python3 make_contour_documents.py KIND
# > KIND.OvLdx (KIND: anfahren, tiefen, gedreht, text), then ovconv KIND.OvLdx Kontur-KIND.ldf.
import os, sys
def pos(tag, x, y, z, ind, rt=0):
    return f'{ind}<{tag}>\n{ind}  <posx value="{x}" reftype="{rt}"/>\n{ind}  <posy value="{y}" reftype="{rt}"/>\n{ind}  <posz value="{z}" reftype="{rt}"/>\n{ind}</{tag}>\n'
def common(ind):
    return (f'{ind}<priority>0</priority>\n{ind}<side>0</side>\n{ind}<enabled>True</enabled>\n{ind}<layer>0</layer>\n'
            f'{ind}<existence value="True"/>\n' + pos('position',0,0,0,ind) + f'{ind}<usezlaser value="False"/>\n')
def line(a, b, ind='          '):
    return (f'{ind}<line>\n' + common(ind+'  ') + f'{ind}  <feed value="100"/>\n' + pos('p0', a[0], a[1], 0, ind+'  ') + pos('p1', b[0], b[1], 0, ind+'  ') + f'{ind}</line>\n')
def arc(s, c, deg, ind='          '):
    # start point, centre, sweep in degrees (positive counter-clockwise)
    i2 = ind + '  '
    return (f'{ind}<arc deftype="1" clock="{"True" if deg < 0 else "False"}">\n' + common(i2) + f'{i2}<feed value="100"/>\n'
            + pos('startpoint', s[0], s[1], 0, i2) + pos('centerpoint', c[0], c[1], 0, i2) + f'{i2}<angle value="{abs(deg)}"/>\n{ind}</arc>\n')
def contour(ref, elems, corr=0, an=(0, False, 0), ab=(0, False, 0), depth=5, dcount=0, ddepth=0, rot=None, diam=10):
    ind = '      '
    i2 = ind + '  '
    rc = rot[0] if rot else (0, 0)
    ang = rot[1] if rot else 0
    s = (f'{ind}<contour floating="False" idnr="0" dynrotation="False" dynslope="False">\n' + common(i2).replace(pos('position',0,0,0,i2), pos('position', ref[0], ref[1], depth, i2))
         + pos('refpoint0', 0, 0, 0, i2) + pos('refpoint1', 0, 0, 0, i2, 2) + pos('rotcenter', rc[0], rc[1], 0, i2)
         + f'{i2}<rotaxis x="0" y="0" z="1"/>\n{i2}<rotangle value="{ang}"/>\n{i2}<correction value="{corr}"/>\n'
         f'{i2}<tooldiam value="{diam}"/>\n{i2}<feed value="100"/>\n{i2}<tooltype value="0"/>\n{i2}<option value="0"/>\n'
         f'{i2}<attach>\n{i2}  <type value="{an[0]}"/>\n{i2}  <flying value="{an[1]}"/>\n{i2}  <distance value="{an[2]}"/>\n{i2}</attach>\n'
         f'{i2}<leave>\n{i2}  <type value="{ab[0]}"/>\n{i2}  <flying value="{ab[1]}"/>\n{i2}  <distance value="{ab[2]}"/>\n{i2}</leave>\n'
         f'{i2}<zoverride value="1"/>\n{i2}<reversible value="False"/>\n{i2}<stop0 value="False"/>\n{i2}<stop1 value="False"/>\n'
         f'{i2}<deltacount value="{dcount}"/>\n{i2}<deltadepth value="{ddepth}"/>\n{i2}<direction x="0" y="0" z="-1"/>\n{i2}<elements>\n'
         + ''.join(elems) + f'{i2}</elements>\n{ind}</contour>\n')
    return s
def doc(contours, dx=800, dy=600, dz=19):
    head = open(os.path.join(os.path.dirname(os.path.abspath(__file__)), '../../../tests/ImportExport/XML/TwoLineContour.OvLdx')).read()
    head = head[:head.index('    <elements>')]
    head = head.replace('<x value="600"/>', f'<x value="{dx}"/>').replace('<y value="400"/>', f'<y value="{dy}"/>').replace('<z value="19"/>', f'<z value="{dz}"/>')
    return head + '    <elements>\n' + ''.join(contours) + '    </elements>\n  </workpiece>\n</ldffile>\n'
def rect(x0, y0, w, h, ccw=True):
    p = [(x0, y0), (x0 + w, y0), (x0 + w, y0 + h), (x0, y0 + h)]
    if not ccw:
        p = [p[0], p[3], p[2], p[1]]
    return [line(p[i], p[(i + 1) % 4]) for i in range(4)]
def rounded(x0, y0, w, h, r):
    # counter-clockwise rectangle with rounded corners, starting on the bottom side
    e = [line((x0 + r, y0), (x0 + w - r, y0)), arc((x0 + w - r, y0), (x0 + w - r, y0 + r), 90),
         line((x0 + w, y0 + r), (x0 + w, y0 + h - r)), arc((x0 + w, y0 + h - r), (x0 + w - r, y0 + h - r), 90),
         line((x0 + w - r, y0 + h), (x0 + r, y0 + h)), arc((x0 + r, y0 + h), (x0 + r, y0 + h - r), 90),
         line((x0, y0 + h - r), (x0, y0 + r)), arc((x0, y0 + r), (x0 + r, y0 + r), 90)]
    return e
kind = sys.argv[1]
if kind == 'anfahren':
    cs = []
    # kinds 0 to 4: closed rectangles, left correction outside running clockwise? keep: ccw with right correction (outside)
    for k in range(5):
        x0 = 20 + k * 150
        cs.append(contour((x0, 20), rect(x0, 20, 100, 60), corr=2, an=(k, False, 0), ab=(k, False, 0)))
    # left correction, open path of line and arc, kinds 1 to 4 with distances
    for k in range(1, 5):
        x0 = 20 + (k - 1) * 190
        el = [line((x0, 200), (x0 + 80, 200)), arc((x0 + 80, 200), (x0 + 80, 240), 90), line((x0 + 120, 240), (x0 + 120, 300))]
        cs.append(contour((x0, 200), el, corr=1, an=(k, False, 20), ab=(k, False, 20)))
    # flying approach and departure, kind 1 and 3
    cs.append(contour((20, 400), rect(20, 400, 120, 80), corr=1, an=(1, True, 0), ab=(3, True, 0)))
    # no correction side: kinds 3 and 4 fall back to kind 0
    cs.append(contour((200, 400), [line((200, 400), (300, 450))], corr=0, an=(3, False, 0), ab=(4, False, 0)))
    print(doc(cs))
elif kind == 'tiefen':
    cs = [contour((20, 20), rounded(20, 20, 200, 150, 20), corr=2, an=(1, False, 0), ab=(1, False, 0), depth=12, ddepth=5, diam=12),
          contour((300, 20), rounded(300, 20, 200, 150, 20), corr=1, an=(2, False, 0), ab=(2, False, 0), depth=12, dcount=4, diam=12),
          # an open contour and a closed contour with an inner closed chain (a second contour object)
          contour((20, 300), [line((20, 300), (200, 300)), arc((200, 300), (200, 350), 180), line((200, 400), (20, 400))], corr=2, an=(1, False, 0), ab=(1, False, 0)),
          contour((300, 250), rect(300, 250, 300, 250) + rect(400, 320, 80, 60, ccw=False), corr=2, an=(0, False, 0), ab=(0, False, 0))]
    print(doc(cs))
elif kind == 'gedreht':
    cs = [contour((100, 100), rounded(100, 100, 200, 100, 25), corr=1, an=(3, False, 0), ab=(3, False, 0), rot=((100, 100), 30))]
    print(doc(cs))
elif kind == 'text':
    # "HIL" 40 high at (100, 100), 2 deep, in DejaVu Sans: the letters' outlines engraved
    ind = '      '
    i2 = ind + '  '
    t = (f'{ind}<contourtext>\n' + common(i2).replace(pos('position',0,0,0,i2), pos('position', 100, 100, 2, i2))
         + f'{i2}<diameter value="10"/>\n{i2}<textheight value="40"/>\n{i2}<textangle value="0"/>\n{i2}<feed value="100"/>\n'
         f'{i2}<tooltype value="0"/>\n{i2}<text font="DejaVu Sans" charset="0" value="HIL" style="[]"/>\n{ind}</contourtext>\n')
    print(doc([t]))
