#!/usr/bin/env python3
"""Writes the expected ".hye", ".bv" and ".hys" of the two-outlet fixture from
the formulas, in double precision, with nothing of the C++ code.

The fixture: a simple-triangle storm (a 5, b -0.5, D 60 min, peak 20 min)
centred on (0, 0) with a 1000 m action radius; TFIN 120, TINI 0, DT 5 min.
Outlet EXA gathers BV1 (reach R1, 400 m) and BV2 (reaches R2 then R3, 300 m
and 700 m); outlet EXB gathers BV3 (reach R4, 250 m), which lies outside the
storm. Run it in this folder: python3 expected.py"""
import math

A_MONT, B_MONT, D, TP, RADIUS = 5.0, -0.5, 60.0, 20.0, 1000.0
TFIN, TINI, DT = 120.0, 0.0, 5.0
NPT = int((TFIN - TINI) / DT + 1.0)
dt = DT * 60
T = [TINI * 60 + j * dt for j in range(NPT)]

# catchment: name, x, y, S, L, m, ci, production (code, p1, p2, p3), transfer, K
BV = {
    "BV1": (300.0, 400.0, 2.0, 200.0, 0.02, 0.6, (1, 0.8, 0, 0), 4, 10.0),
    "BV2": (-600.0, 0.0, 3.5, 350.0, 0.01, 0.4, (1, 0.5, 0, 0), 5, 15.0),
    "BV3": (2000.0, 0.0, 1.0, 150.0, 0.03, 0.5, (1, 0.7, 0, 0), 1, 0.0),
}
# reaches: S, L, m
REACH = {"R1": (0.8, 400.0, 0.01), "R2": (1.2, 300.0, 0.005), "R3": (2.0, 700.0, 0.008),
         "R4": (0.5, 250.0, 0.02)}
OUTLETS = [("EXA", 0.25, [("BV1", ["R1"]), ("BV2", ["R2", "R3"])]),
           ("EXB", 0.0, [("BV3", ["R4"])])]

def pp(x, y, v):
    if v > x[-1]: return y[-1]
    if v < x[0]: return y[0]
    for i in range(len(x) - 1):
        if x[i] <= v <= x[i + 1]:
            return y[i] + (y[i + 1] - y[i]) * (v - x[i]) / (x[i + 1] - x[i])

storm_t = [0, TP * 60, D * 60]
storm_v = [0, 2 * A_MONT * D ** B_MONT / 60000, 0]

def hp_of(pb):
    best = 0.0
    for i in range(NPT - 1):
        h = time = 0.0
        k = i
        while k <= NPT - 2:
            time += dt; h += (pb[k] + pb[k + 1]) * dt
            if time > 1800: break
            k += 1
        best = max(best, h * 1000)
    return 30.0, best

def transfer(code, S, L, m, rc, K, pn, hp, tp):
    if code == 5:
        tcs = K * 60; n = int(3 * tcs / dt)
        U = [0] + [2.35 * (i * dt / tcs) ** 4 / ((i * dt / tcs) ** 8 + 1) / tcs for i in range(1, n + 1)]
        # scaled so that the ordinates cut at 3 Tc carry the whole net rain
        carried = sum(U) * dt
        U = [u / carried for u in U]
        q = [0.0] * NPT
        for j in range(NPT):
            for mm in range(1, n + 1):
                if j + mm < NPT: q[j + mm] += dt * pn[j] * S * 10000 * U[mm]
        return q, K
    if code == 1:
        if hp <= 0: hp = 1.0
        lag = 5.07 * S ** 0.18 * (100 * m) ** -0.36 * (1 + rc) ** -1.9 * L ** 0.15 * tp ** 0.21 * hp ** -0.07
    elif code == 4:
        lag = K
    ks = lag * 60; c1 = dt / (2 * ks + dt); c3 = (2 * ks - dt) / (2 * ks + dt)
    inflow = [p * S * 10000 for p in pn]
    q = [0.0]
    for j in range(1, NPT):
        v = c3 * q[-1] + c1 * (inflow[j - 1] + inflow[j]); q.append(v if v >= 0.0001 else 0.0)
    return q, lag

def route(reaches, q):
    Lp = sum(REACH[r][1] for r in reaches)
    Ieq = (Lp / sum(REACH[r][1] / math.sqrt(REACH[r][2]) for r in reaches)) ** 2
    Ceq = (Lp / sum(REACH[r][1] / REACH[r][0] ** 0.333 for r in reaches)) ** 3
    V = 40 * math.sqrt(Ieq) * Ceq ** 0.33
    r = int(Lp / 300)
    dL = Lp / r if r else Lp
    r = r or 1
    a = 2 * 0.55 * V * dt; c1 = (a - dL) / (a + dL); c2 = -a / (a + dL)
    for _ in range(r):
        w = [0.0]
        for j in range(1, NPT):
            x = w[-1] + c1 * (q[j] - q[j - 1]) + c2 * (w[-1] - q[j - 1]); w.append(x if x >= 0.0001 else 0.0)
        q = w
    return q

def stats(x):
    mx, at = x[0], 0
    for j in range(1, len(x)):
        if x[j] > mx: mx, at = x[j], j
    return mx, at * dt, sum((x[j] + x[j - 1]) * 0.5 * dt for j in range(1, len(x)))

F = lambda v, d: f"{v:10.{d}f}"
hye, bv, hys = [], ["", "", "", "      *** bilan des apports hydrologiques ***", ""], []
bv.append("  exutoire               hbrut        hnet          cr        qmax    lag time       vruis"
          "        qmax        tmax       vruis")
bv.append("                                                            apport      apport      apport"
          "        aval        aval        aval")
bv.append("                          (mm)        (mm)" + " " * 12 + "      (m3/s)        (mn)       (mm3)"
          "      (m3/s)        (mn)       (mm3)")
bv.append("")
for outlet, qsec, members in OUTLETS:
    qout = [0.0] * NPT
    for name, reaches in members:
        x, y, S, L, m, ci, prod, tcode, K = BV[name]
        inside = math.hypot(x, y) <= RADIUS
        pb = [pp(storm_t, storm_v, t) if inside else 0.0 for t in T]
        hye.append(f"'{name}_brut'".ljust(24))
        hye += [F(T[j] / 3600, 3) + F(pb[j] * 3.6e6, 3) for j in range(NPT)]
        hb = sum(dt * p for p in pb)
        tp, hp = hp_of(pb)
        pn = [prod[1] * p for p in pb]
        hye.append(f"'{name}_net'".ljust(24))
        hye += [F(T[j] / 3600, 3) + F(pn[j] * 3.6e6, 3) for j in range(NPT)]
        hn = sum(dt * p for p in pn)
        rc = hn / hb if hb > 0 else ci
        q, lag = transfer(tcode, S, L, m, rc, K, pn, hp, tp)
        qm_c, _, v_c = stats(q)
        qa = route(reaches, q)
        qm_a, tm_a, v_a = stats(qa)
        hbm = max(hb * 1000, 0.000001); hnm = hn * 1000
        cells = [(hbm, 1), (hnm, 1), (hnm / hbm, 2), (qm_c, 3), (lag, 1), (v_c / 1000, 2),
                 (qm_a, 3), (tm_a / 60, 1), (v_a / 1000, 2)]
        bv.append("  " + name.ljust(16) + "".join("  " + F(v, d) for v, d in cells))
        qout = [a + b for a, b in zip(qout, qa)]
    mx, tm, vol = stats(qout)
    bv += ["", "  " + outlet.ljust(16) + " " * 72 + "  " + F(mx, 3) + "  " + F(tm / 60, 1) + "  " + F(vol / 1000, 2), ""]
    hys.append("'" + outlet.ljust(16) + "'")
    hys.append(F(T[0] / 60, 3) + F(qout[0], 3) + F(qsec, 3))
    hys += [F(T[j] / 60, 3) + F(qout[j], 3) for j in range(1, NPT)]

for ext, lines in (("hye", hye), ("bv", bv), ("hys", hys)):
    with open("expected." + ext, "wb") as f:
        f.write("".join(l + "\r\n" for l in lines).encode("cp1252"))
