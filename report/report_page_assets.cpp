/*
 * Holds the CSS and the JavaScript of a report page as two strings, both of which run in the
 * reader's browser. The script wires up the fight table, then fills packed sections on demand:
 * unfold finds a section's index, fightData unpacks the page's data and parses the line of that
 * index, and sectionHtml builds the table, chart and chat line from it. Sections, data lines and
 * the table's initial rows must therefore stand in the same order. The two strings also meet in
 * class names: the script sets js, used and s0 to s5, and the style acts on them.
 */
#include "report_page_assets.h"

namespace tallowick::report {

// Ids and classes here are also used by kReportScript, so a rename must be made in both. Until the
// script adds js to the root element, the buttons, filter and copy box stay hidden. td.b has
// z-index 0 to form its own stacking context, which keeps the share bar, at -1, behind the figure
// but in front of the row's background. The pair nth-child(n+4):nth-child(-n+6) picks columns 4 to
// 6. Chart text of 7px must agree with textWidth, which reckons 7 units for a wide character and 4
// for an ASCII one. print-color-adjust keeps the bars' colours on paper.
const std::string_view kReportStyle = R"css(
:root{color-scheme:light;--line:#a0a0a0;--head:#f0f0f0;--text:#000}
body{margin:0 auto;max-width:72rem;padding:.5rem 1rem 3rem;background:#f0f0f0;color:var(--text);
font:14px/1.35 "Segoe UI","Malgun Gothic","Noto Sans CJK KR","Noto Sans KR",system-ui,sans-serif}
h1{font-size:1.35rem;margin:.6rem 0 .2rem}h2{font-size:1.1rem;margin:1.4rem 0 .4rem}
h3{font-size:1rem;margin:.8rem 0 .3rem}
dl.facts{display:grid;grid-template-columns:max-content 1fr;gap:.1rem .8rem;margin:.3rem 0 .8rem}
dl.facts dt{color:#555}dl.facts dd{margin:0}
.scroll{overflow-x:auto;max-width:100%}
table.list{border-collapse:collapse;background:#fff;border:1px solid var(--line);margin:.2rem 0}
table.list th{background:var(--head);font-weight:normal;text-align:left;padding:2px 6px;
border:1px solid #d0d0d0;white-space:nowrap}
table.list td{padding:1px 6px;border-right:1px solid #eee;white-space:nowrap}
table.list tbody tr:nth-child(even){background:#fafafa}
table.c td+td,table.c th+th,table.f td:nth-child(n+4):nth-child(-n+6),table.f th:nth-child(n+4):nth-child(-n+6),
table.tries td,table.tries thead th+th{text-align:right;font-variant-numeric:tabular-nums}
td.b{position:relative;z-index:0;min-width:4.5rem}
td.b i{position:absolute;left:0;top:2px;bottom:2px;z-index:-1}
.s0{background:#8fbbd9}.s1{background:#f2b67f}.s2{background:#95cf95}.s3{background:#ea9393}
.s4{background:#c9b3de}.s5{background:#c5aaa5}
svg{display:block;background:#fff;border:1px solid var(--line)}
svg text{font-size:7px;fill:#000}svg text.y{text-anchor:end}svg text.x{text-anchor:middle}
svg .axis{fill:none;stroke:#000;stroke-width:.5}
svg .line{fill:none;stroke-width:1;stroke-linejoin:round}
svg.chart{width:100%;max-width:46rem;height:auto;margin:.4rem 0}
svg.night{width:100%;height:auto}
svg.night rect{fill:#8fbbd9}svg.night rect.boss{fill:#d62728}
svg.night text{font-size:11px}svg.night .grid{stroke:#ddd;stroke-width:1}
details{background:#fff;border:1px solid var(--line);margin:.3rem 0;padding:.2rem .6rem}
details>summary{cursor:pointer;padding:.2rem 0}details[open]>summary{font-weight:bold}
.say{display:flex;gap:.5rem;align-items:center;flex-wrap:wrap;margin:.3rem 0}
.say output{font-family:inherit;background:#f7f7f7;border:1px solid #ddd;padding:1px 4px;
overflow-wrap:anywhere}
button,input{font:inherit}button{padding:1px 10px}
html:not(.js) button,html:not(.js) #filter-box,html:not(.js) #copy-box{display:none}
#filter-box{margin:.3rem 0}#filter{width:16rem;max-width:100%}
#copy-box{position:fixed;bottom:0;left:0;right:0;background:var(--head);border-top:1px solid var(--line);
padding:.2rem 1rem;display:flex;gap:.5rem;align-items:center}
#copy-box:not(.used){display:none}#copy-target{flex:1;height:1.4rem;resize:none;font:inherit}
html:not(.js) details.packed::after{content:"이 전투는 스크립트가 펼칩니다.";color:#555}#fights tbody tr{cursor:pointer}#fights tbody tr:hover{background:#cce8ff}
th[aria-sort]{cursor:pointer}th[aria-sort=ascending]::after{content:" ▲"}
th[aria-sort=descending]::after{content:" ▼"}
@media (max-width:40rem){body{padding:.3rem .4rem 3rem;font-size:13px}
table.list td,table.list th{padding:1px 3px}dl.facts{grid-template-columns:1fr}
dl.facts dt{margin-top:.2rem}}
@media print{body{background:#fff;max-width:none;font-size:10pt}
#filter-box,#copy-box,button{display:none!important}
details{border:none;padding:0;break-inside:avoid}section{break-before:auto}
table.list tbody tr:nth-child(even){background:#fff}
.s0,.s1,.s2,.s3,.s4,.s5,svg.night rect{print-color-adjust:exact;-webkit-print-color-adjust:exact}}
)css";

const std::string_view kReportScript = R"js(
"use strict";
document.documentElement.classList.add("js");
(function(){
const table=document.getElementById("fight-table");
const body=table.tBodies[0];
const rows=Array.from(body.rows);
// Each row's place in the night, its fight's in the data and the sections.
rows.forEach((r,i)=>{r.dataset.i=i;});
const heads=Array.from(table.tHead.rows[0].cells);
function key(row,column,kind){
  if(kind==="n")return Number(row.dataset.i);
  const text=row.cells[column].textContent;
  if(kind==="num"){const v=Number(text.replace(/,/g,""));return isNaN(v)?-1:v;}
  if(kind==="len"){const p=text.split(":");return Number(p[0])*60+Number(p[1]);}
  return text;
}
function sortBy(column){
  const head=heads[column];
  const kind=head.dataset.sort;
  const text=kind==="text";
  let descending=head.getAttribute("aria-sort")==="none"?!text:head.getAttribute("aria-sort")==="ascending";
  for(const h of heads)h.setAttribute("aria-sort","none");
  head.setAttribute("aria-sort",descending?"descending":"ascending");
  const sign=descending?-1:1;
  const keyed=rows.map(r=>[key(r,column,kind),Number(r.dataset.i),r]);
  keyed.sort((a,b)=>{
    let c=text?a[0].localeCompare(b[0],"ko"):a[0]-b[0];
    if(c===0)return b[1]-a[1];
    return sign*c;});
  const fragment=document.createDocumentFragment();
  for(const k of keyed)fragment.appendChild(k[2]);
  body.appendChild(fragment);
}
heads.forEach((h,i)=>{h.setAttribute("aria-sort",i===0?"ascending":"none");h.tabIndex=0;
  h.addEventListener("click",()=>sortBy(i));
  h.addEventListener("keydown",e=>{if(e.key==="Enter"||e.key===" "){e.preventDefault();sortBy(i);}});});
const filter=document.getElementById("filter");
const count=document.getElementById("filter-count");
function applyFilter(){
  const q=filter.value.trim().toLowerCase();let shown=0;
  for(const r of rows){const hide=q!==""&&!r.cells[1].textContent.toLowerCase().includes(q);
    r.hidden=hide;if(!hide)shown++;}
  count.textContent=shown+" / "+rows.length;
}
filter.addEventListener("input",applyFilter);applyFilter();
function openFight(label){
  const d=document.getElementById("f"+label);if(!d)return;
  d.open=true;d.scrollIntoView({block:"start"});
}
body.addEventListener("click",e=>{const r=e.target.closest("tr");if(!r)return;
  e.preventDefault();const label=r.cells[0].textContent;
  openFight(label);history.replaceState(null,"","#f"+label);});
document.addEventListener("click",e=>{const a=e.target.closest("a[href^='#f']");
  if(a&&!body.contains(a))openFight(a.getAttribute("href").slice(2));});
if(/^#f[A-Z]*\d+$/.test(location.hash))openFight(location.hash.slice(2));
// The data, which the page carries packed: base64 of a zlib stream,
// unpacked once, when first needed.
function unpack(base64){
  const bytes=Uint8Array.from(atob(base64),c=>c.charCodeAt(0));
  const stream=new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate"));
  return new Response(stream).text();
}
const each=document.getElementById("each");
const size=each.dataset.chart.split(" ").map(Number);
const sectionIndex=new Map(Array.from(each.querySelectorAll("details"),(d,i)=>[d,i]));
let fightLines=null;
function fightData(index){
  if(!fightLines)fightLines=unpack(JSON.parse(document.getElementById("fight-data").textContent).data)
    .then(text=>text.split("\n"));
  return fightLines.then(lines=>JSON.parse(lines[index]));
}
function esc(text,attribute){
  return text.replace(/[&<>"'\u0000-\u0008\u000b\u000c\u000e-\u001f\u007f]/g,c=>
    c==="&"?"&amp;":c==="<"?"&lt;":c===">"?"&gt;":c==='"'?(attribute?"&quot;":c):
    c==="'"?(attribute?"&#39;":c):"\ufffd");
}
function tenths(v){
  if(!isFinite(v))v=0;
  const t=Math.sign(v)*Math.round(Math.abs(v)*10),m=Math.abs(t);
  return (t<0?"-":"")+Math.floor(m/10)+(m%10?"."+(m%10):"");
}
function grouped(v){return String(v).replace(/\B(?=(\d{3})+(?!\d))/g,",");}
function unitTenths(t){return grouped(Math.floor(t/10))+(t%10?"."+(t%10):"");}
function korean(v){
  if(v<1e4)return grouped(v);
  const man=Math.floor((v+500)/1000);
  return man<100000?unitTenths(man)+"만":unitTenths(Math.floor((v+5e6)/1e7))+"억";
}
function minSec(s){s=Math.max(s,0);return Math.floor(s/60)+":"+(s%60<10?"0":"")+s%60;}
function textWidth(t){let w=0;for(let i=0;i<t.length;i++)w+=t.charCodeAt(i)<0x80?4:7;return w;}
function niceDps(top,parts){
  parts=Math.max(parts,1);const least=top/parts;let power=1;
  for(let d=0;d<=18;d++,power*=10)for(const f of[1,2,5])if(power*f>=least)return power*f;
  return power;
}
function niceTime(seconds,parts){
  parts=Math.max(parts,1);
  for(const step of[5,10,15,30,60,120,300,600,900,1800,3600])if(step*parts>=seconds)return step;
  return Math.max(Math.floor((Math.floor(seconds/parts)+3599)/3600),1)*3600;
}
function stampSeconds(stamp){
  const p=stamp.split(/[. :]/).map(Number);
  return Date.UTC(p[0],p[1]-1,p[2],p[3],p[4],p[5])/1000;
}
// A slot's name in a fight: "나", a member's field, or "파티원N" for an empty one.
function combatantName(f,s){return s===0?"나":f.names[s]!==""?f.names[s]:"파티원"+s;}
function chartSvg(f){
  const cx=size[0],cy=size[1],untimed=f.start===""||f.end==="";
  const bucket=Math.max(f.timeline.bucket_seconds,1),buckets=f.timeline.damage;
  // Up to the last bucket with damage; each bucket's DPS over the seconds of
  // the fight it covers, its stamps standing for whole seconds.
  let count=0;
  if(!untimed)for(let k=buckets.length;k>0&&count===0;k--)if(buckets[k-1].some(d=>d!==0))count=k;
  const fightEnd=untimed?0:(stampSeconds(f.end)-stampSeconds(f.start)+1);
  const covered=k=>Math.max(Math.min((k+1)*bucket,fightEnd)-k*bucket,1);
  const dps=[],peaks=[];
  for(let s=0;s<6;s++){dps.push([]);peaks.push(0);
    for(let k=0;k<count;k++){const v=buckets[k][s]/covered(k);dps[s].push(v);peaks[s]=Math.max(peaks[s],v);}}
  const top=Math.max(...peaks),endIn=untimed?0:f.seconds;
  let step=1,parts=0;
  if(top>0){step=niceDps(top,4);parts=Math.ceil(top/step);}
  const topDps=step*parts,texts=[];let widest=0;
  for(let i=0;i<=parts;i++){texts.push(korean(step*i));widest=Math.max(widest,textWidth(texts[i]));}
  const left=Math.min(widest+3+1,cx/2);
  const plot={left:left,top:5,right:Math.max(left+1,cx-12),bottom:Math.max(6,cy-11)};
  const height=plot.bottom-plot.top,yTicks=[],xTicks=[];
  for(let i=0;i<=parts;i++)yTicks.push([parts===0?plot.bottom:plot.bottom-height*i/parts,texts[i]]);
  let end=0;
  if(endIn>0){const width=plot.right-plot.left;
    const tp=Math.max(1,Math.trunc(width/40)),ts=niceTime(endIn,tp),n=Math.ceil(endIn/ts);end=n*ts;
    for(let i=0;i<=n;i++)xTicks.push([plot.left+width*i/n,minSec(i*ts)]);}
  const place=(sec,v)=>[end>0?plot.left+(plot.right-plot.left)*sec/end:plot.left,
    topDps>0?plot.bottom-(plot.bottom-plot.top)*v/topDps:plot.bottom];
  const colours=["#1f77b4","#e66e00","#2ca02c","#d62728","#9467bd","#8c564b"];
  let title="전투 #"+(f.label||f.fight)+(f.target!==""?" "+f.target:"")+" 초당 대미지",desc;
  if(untimed)desc="시각을 알 수 없는 전투";
  else{const slots=[0,1,2,3,4,5].filter(s=>peaks[s]>0).sort((a,b)=>peaks[b]-peaks[a]||a-b);
    desc=slots.map(s=>combatantName(f,s)+" 최고 DPS "+grouped(Math.floor(peaks[s]))).join(", ")||"대미지 없음";}
  let svg='<svg class="chart" viewBox="0 0 '+cx+" "+cy+'" role="img" aria-label="'+esc(title+": "+desc,true)+
    '"><title>'+esc(title)+"</title><desc>"+esc(desc)+'</desc><path class="axis" d="M'+
    tenths(plot.left)+","+tenths(plot.top)+"V"+tenths(plot.bottom)+"H"+tenths(plot.right)+'"/>';
  for(const t of yTicks)svg+='<text class="y" x="'+tenths(plot.left-3)+'" y="'+tenths(t[0]+3)+'">'+esc(t[1])+"</text>";
  for(const t of xTicks)svg+='<text class="x" x="'+tenths(t[0])+'" y="'+tenths(plot.bottom+9)+'">'+esc(t[1])+"</text>";
  for(let s=0;s<6;s++){if(!(peaks[s]>0))continue;
    const d=dps[s],lastEnd=Math.min(Math.min(bucket,fightEnd),end);
    const points=d.length===1?[place(0,d[0]),place(lastEnd,d[0])]:d.map((v,k)=>{
      const begin=k*bucket,stop=Math.min(begin+bucket,fightEnd);return place(Math.min((begin+stop)/2,end),v);});
    svg+='<polyline class="line" stroke="'+colours[s]+'" points="'+points.map(p=>tenths(p[0])+","+tenths(p[1])).join(" ")+'"/>';}
  return svg+"</svg>";
}
window.tallowickChartSvg=index=>fightData(index).then(chartSvg);
// n / d rounded half up, for whole n >= 0 and d > 0 below 2^53 (the writer
// leaves no fight beyond that to the script); 0 when d is not above 0.
function halfUp(n,d){
  if(!(d>0))return 0;
  const a=n+Math.floor(d/2);let q=Math.floor(a/d);
  if(q*d>a)q--;else if((q+1)*d<=a)q++;
  return q;
}
// A fight's figures as the meter works them out: per slot its name, active
// seconds, DPS and share, and those with damage, largest first.
function breakDown(f){
  const timed=f.start!==""&&f.end!=="",total=f.damage.reduce((a,b)=>a+b,0);
  const slots=f.damage.map((d,s)=>{const seconds=Math.floor(f.active_ms[s]/1000);
    return {slot:s,name:combatantName(f,s),damage:d,seconds:seconds,
      dps:halfUp(d,seconds),deaths:f.deaths[s],share:total>0?Math.min(Math.max(d/total,0),1):0,
      percent:total>0?halfUp(d*100,total):0};});
  return {timed:timed,seconds:f.seconds,
    ranked:slots.filter(c=>c.damage!==0).sort((a,b)=>b.damage-a.damage||a.slot-b.slot)};
}
// The party-chat line: full figures while it fits in 200 units, then in 만
// and 억, then without the smallest combatants.
function summaryLine(f,b){
  let head="전투 #"+(f.label||f.fight)+" ";
  if(f.target!==""){let t=f.target;
    if(t.length>12){let kept=11;const c=t.charCodeAt(kept-1);if(c>=0xd800&&c<=0xdbff)kept--;t=t.slice(0,kept)+"…";}
    head+=t+" ";}
  head+=b.timed?minSec(b.seconds):"--:--";
  const line=(shown,short)=>{
    const amount=v=>short?korean(v):grouped(v);let text=head;
    for(const c of b.ranked.slice(0,shown))
      text+=" | "+c.name+" "+amount(c.damage)+" "+c.percent+"%"+(b.timed?" DPS "+amount(c.dps):"");
    if(shown<b.ranked.length)text+=" | 외 "+(b.ranked.length-shown)+"명";
    return text;};
  let text=line(b.ranked.length,false);
  for(let shown=b.ranked.length;text.length>200&&shown>=0;shown--)text=line(shown,true);
  return text;
}
// What a whole section holds below its summary, as the writer writes it.
function sectionHtml(f){
  const b=breakDown(f);
  let html='<div class=scroll><table class="list c"><thead><tr><th>이름<th>대미지<th>점유율<th>시간<th>DPS<th>사망</thead><tbody>';
  for(const c of b.ranked)
    html+="<tr><td>"+esc(c.name)+"<td>"+grouped(c.damage)+"<td class=b><i class=s"+c.slot+" style=width:"+
      tenths(c.share*100)+"%></i>"+c.percent+"%<td>"+(b.timed?minSec(c.seconds):"--:--")+"<td>"+
      (b.timed?grouped(c.dps):"")+"<td>"+c.deaths;
  return html+"</tbody></table></div>"+chartSvg(f)+"<p class=say><output>"+esc(summaryLine(f,b))+
    "</output><button type=button data-copy>복사</button>";
}
window.tallowickSectionHtml=index=>fightData(index).then(sectionHtml);
// A packed section is built from the data when it first opens; no longer
// "packed" once it is all there.
function unfold(details){
  if(!details.classList.contains("packed")||details.dataset.unfolded)return Promise.resolve();
  details.dataset.unfolded="1";
  return fightData(sectionIndex.get(details)).then(f=>{
    details.insertAdjacentHTML("beforeend",sectionHtml(f));details.classList.remove("packed");});
}
each.addEventListener("toggle",e=>{if(e.target.open)unfold(e.target);},true);
for(const d of each.querySelectorAll("details[open]"))unfold(d);
const target=document.getElementById("copy-target");
document.addEventListener("click",e=>{
  const b=e.target.closest("button[data-copy]");if(!b)return;
  const text=b.closest(".say").querySelector("output").textContent;
  target.value=text;target.parentNode.classList.add("used");
  const done=()=>{b.textContent="복사함";setTimeout(()=>{b.textContent="복사";},1500);};
  if(navigator.clipboard&&navigator.clipboard.writeText)
    navigator.clipboard.writeText(text).then(done,()=>{target.select();done();});
  else{target.select();done();}
});
window.addEventListener("beforeprint",()=>{for(const d of document.querySelectorAll("details"))d.open=true;});
})();
)js";

} // namespace tallowick::report
